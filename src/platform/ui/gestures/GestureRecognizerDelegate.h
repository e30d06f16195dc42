#pragma once

#include "platform/ui/gestures/Touch.h"

#include <memory>

namespace ui {

class GestureRecognizer;

// Questions a recogniser asks before it takes a touch, before it begins, and when another
// recogniser wants the same touch. Held weakly by the recogniser.
class GestureRecognizerDelegate
{
public:
    GestureRecognizerDelegate() : m_alive(std::make_shared<bool>(true)) {}
    GestureRecognizerDelegate(const GestureRecognizerDelegate &) : GestureRecognizerDelegate() {}
    GestureRecognizerDelegate &operator=(const GestureRecognizerDelegate &) { return *this; }
    virtual ~GestureRecognizerDelegate() = default;

    virtual bool gestureRecognizerShouldBegin(GestureRecognizer *) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer *, const Touch &) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer *, GestureRecognizer *)
    {
        return false;
    }

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

} // namespace ui
