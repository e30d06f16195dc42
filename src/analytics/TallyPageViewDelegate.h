#pragma once

#include "platform/ui/controllers/NavigationController.h"

#include <QObject>
#include <memory>

class TallySession;

// Stands between a navigation controller and its earlier delegate: every call is passed on, and
// each screen shown counts a page view on the session that was current when the proxy was made.
// It belongs to the controller and goes with it.
class TallyPageViewDelegate : public QObject, public ui::NavigationControllerDelegate {
    Q_OBJECT
public:
    // Installs a proxy on a navigation controller and returns it; any other object is left alone.
    static TallyPageViewDelegate *createDelegateOnTarget(QObject *target);

    TallyPageViewDelegate(std::shared_ptr<TallySession> session, ui::NavigationControllerDelegate *delegate,
                          QObject *parent = nullptr);

    const std::shared_ptr<TallySession> &session() const { return m_session; }
    void setSession(std::shared_ptr<TallySession> session) { m_session = std::move(session); }
    // The earlier delegate, while it lives.
    ui::NavigationControllerDelegate *delegate() const;
    void setDelegate(ui::NavigationControllerDelegate *delegate);

    void navigationControllerWillShowViewController(ui::NavigationController *controller,
                                                    ui::ViewController *shown, bool animated) override;
    void navigationControllerDidShowViewController(ui::NavigationController *controller, ui::ViewController *shown,
                                                   bool animated) override;

private:
    std::shared_ptr<TallySession> m_session;
    ui::NavigationControllerDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
};
