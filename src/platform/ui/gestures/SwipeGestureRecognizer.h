#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

#include <QFlags>

namespace ui {

enum class SwipeDirection { Right = 1, Left = 2, Up = 4, Down = 8 };
Q_DECLARE_FLAGS(SwipeDirections, SwipeDirection)
Q_DECLARE_OPERATORS_FOR_FLAGS(SwipeDirections)

// A quick stroke in one of the allowed directions, recognised as soon as it is long enough and
// straight enough.
class SwipeGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    static constexpr qreal kMinimumLength = 40.0;

    SwipeDirections direction() const { return m_direction; }
    void setDirection(SwipeDirections direction) { m_direction = direction; }

    void touchMoved(const Touch &touch) override;
    void touchEnded(const Touch &touch) override;

private:
    SwipeDirections m_direction = SwipeDirection::Right;
};

} // namespace ui
