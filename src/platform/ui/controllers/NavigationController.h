#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <QList>
#include <QPointer>
#include <memory>

namespace ui {

class NavigationBar;

// Told before and after a screen comes on top. Held weakly.
class NavigationControllerDelegate
{
public:
    NavigationControllerDelegate() : m_alive(std::make_shared<bool>(true)) {}
    NavigationControllerDelegate(const NavigationControllerDelegate &) : NavigationControllerDelegate() {}
    NavigationControllerDelegate &operator=(const NavigationControllerDelegate &) { return *this; }
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShowViewController(class NavigationController *, ViewController *, bool) {}
    virtual void navigationControllerDidShowViewController(class NavigationController *, ViewController *, bool) {}
    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};

// A stack of screens under a navigation bar. It owns the screens on its stack; a popped screen is
// deleted once it has left.
class NavigationController : public ViewController
{
    Q_OBJECT
public:
    static constexpr double kSlideDuration = 0.3;

    explicit NavigationController(ViewController *root, QObject *parent = nullptr);

    QList<ViewController *> viewControllers() const;
    ViewController *topViewController() const;
    NavigationBar *navigationBar();
    // A hidden bar leaves the whole view to the screens.
    void setNavigationBarHidden(bool hidden);

    void pushViewController(ViewController *controller, bool animated);
    // Returns the popped screen (deleted later), or nullptr at the root.
    ViewController *popViewControllerAnimated(bool animated);

    void setDelegate(NavigationControllerDelegate *delegate);
    NavigationControllerDelegate *delegate() const;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    void showTop(ViewController *previous, bool animated, bool forward);
    QRectF contentFrame() const;

    QList<QPointer<ViewController>> m_stack;
    QPointer<NavigationBar> m_bar;
    bool m_barHidden = false;
    NavigationControllerDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
};

} // namespace ui
