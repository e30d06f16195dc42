#pragma once

#include "platform/ui/gestures/GestureRecognizer.h"

namespace ui {

// One tap: press and release without moving further than a finger's slack.
class TapGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT
public:
    static constexpr qreal kSlack = 10.0;

    void touchMoved(const Touch &touch) override;
    void touchEnded(const Touch &touch) override;
};

} // namespace ui
