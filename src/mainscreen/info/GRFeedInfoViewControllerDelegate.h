#pragma once

#include <memory>

class GRiPadFeedInfoViewController;

// What the info screen tells the screen that shows it. Held weakly; both do nothing by default.
class GRFeedInfoViewControllerDelegate {
public:
    GRFeedInfoViewControllerDelegate() : m_alive(std::make_shared<bool>(true)) {}
    GRFeedInfoViewControllerDelegate(const GRFeedInfoViewControllerDelegate &) : GRFeedInfoViewControllerDelegate() {}
    GRFeedInfoViewControllerDelegate &operator=(const GRFeedInfoViewControllerDelegate &) { return *this; }
    virtual ~GRFeedInfoViewControllerDelegate() = default;

    // 0 newest first, 1 oldest first.
    virtual void controllerDidChangeSort(GRiPadFeedInfoViewController *, int) {}
    // The screen has done its work: the presenter closes the popover (it may release the screen,
    // later, never inside this call).
    virtual void dismissFeedInfoViewController(GRiPadFeedInfoViewController *) {}

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};
