#pragma once

#include <memory>

namespace ui {

class AlertView;

// Hears which button ended an alert or action sheet. Held weakly; every method does nothing by default.
class AlertViewDelegate
{
public:
    AlertViewDelegate() : m_alive(std::make_shared<bool>(true)) {}
    AlertViewDelegate(const AlertViewDelegate &) : AlertViewDelegate() {}
    AlertViewDelegate &operator=(const AlertViewDelegate &) { return *this; }
    virtual ~AlertViewDelegate() = default;

    virtual void alertViewClickedButtonAtIndex(AlertView *, int) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView *, int) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView *, int) {}

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

} // namespace ui
