/*
 * Puts a proxy delegate on a navigation controller. createDelegateOnTarget wraps the controller's
 * earlier delegate, binds the proxy to the session current at that moment, and makes the
 * controller its Qt parent. Each show call is passed on to the earlier delegate only while that
 * delegate's alive token still exists. A finished show also bumps the session's page-view count.
 * Both calls run inside TallyUtil::guarded, so an exception from the earlier delegate or the
 * session is swallowed.
 */
#include "analytics/TallyPageViewDelegate.h"

#include "analytics/TallyUtil.h"
#include "analytics/session/TallySession.h"

TallyPageViewDelegate *TallyPageViewDelegate::createDelegateOnTarget(QObject *target)
{
    auto *controller = qobject_cast<ui::NavigationController *>(target);
    if (!controller)
        return nullptr;
    auto *proxy = new TallyPageViewDelegate(TallySession::currentSession(), controller->delegate(), controller);
    controller->setDelegate(proxy);
    return proxy;
}

TallyPageViewDelegate::TallyPageViewDelegate(std::shared_ptr<TallySession> session,
                                             ui::NavigationControllerDelegate *delegate, QObject *parent)
    : QObject(parent), m_session(std::move(session))
{
    setDelegate(delegate);
}

ui::NavigationControllerDelegate *TallyPageViewDelegate::delegate() const
{
    // m_delegate is a raw pointer, so the weak alive token decides whether it may be used. A
    // destroyed earlier delegate, or one never given (an empty token), reads as nullptr.
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void TallyPageViewDelegate::setDelegate(ui::NavigationControllerDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

void TallyPageViewDelegate::navigationControllerWillShowViewController(ui::NavigationController *controller,
                                                                       ui::ViewController *shown, bool animated)
{
    TallyUtil::guarded([&] {
        if (auto *earlier = delegate())
            earlier->navigationControllerWillShowViewController(controller, shown, animated);
    });
}

void TallyPageViewDelegate::navigationControllerDidShowViewController(ui::NavigationController *controller,
                                                                      ui::ViewController *shown, bool animated)
{
    TallyUtil::guarded([&] {
        if (auto *earlier = delegate())
            earlier->navigationControllerDidShowViewController(controller, shown, animated);
        if (m_session)
            m_session->maybeIncrementPageView();
    });
}
