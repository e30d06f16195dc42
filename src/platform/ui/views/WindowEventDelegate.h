#pragma once

#include <memory>

class QEvent;

namespace ui {

// Sees every touch of a window (press, move with the button down, release) before the window
// delivers it; the answer does not stop the delivery. A popover registers one to hear the touches
// that land outside it. Held weakly.
class WindowEventDelegate
{
public:
    WindowEventDelegate() : m_alive(std::make_shared<bool>(true)) {}
    WindowEventDelegate(const WindowEventDelegate &) : WindowEventDelegate() {}
    WindowEventDelegate &operator=(const WindowEventDelegate &) { return *this; }
    virtual ~WindowEventDelegate() = default;

    virtual bool shouldDeliveryEvent(QEvent *event) = 0;

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

} // namespace ui
