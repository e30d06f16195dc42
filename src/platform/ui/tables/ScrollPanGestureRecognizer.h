#pragma once

#include "platform/ui/gestures/PanGestureRecognizer.h"

#include <functional>

namespace ui {

// The drag of a scroll view. Besides the pan it reports the finger going down and coming up (the
// scroll view stops coasting under a finger and springs back when let go), and it begins only along
// a direction the scroll view can move in, so a sideways drag on a list is left to the views around it.
class ScrollPanGestureRecognizer : public PanGestureRecognizer
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void()> touchDown;
        std::function<void()> touchUp;
        // Asked with the translation once the touch has moved far enough.
        std::function<bool(const QPointF &translation)> mayBeginAlong;
    };

    explicit ScrollPanGestureRecognizer(Hooks hooks);

    void touchBegan(const Touch &touch) override;
    void touchMoved(const Touch &touch) override;
    void reset() override;

private:
    Hooks m_hooks;
    bool m_down = false;
};

} // namespace ui
