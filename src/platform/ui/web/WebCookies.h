#pragma once

#include "platform/ui/web/WebContentPolicy.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QUrl>

class QWebEngineProfile;

namespace ui {

// The cookies of a web profile as its engine reports them, to set and to delete by host. The
// engine's store works on its own thread: a change shows in cookies() once cookiesChanged says so.
class WebCookies : public QObject {
    Q_OBJECT
public:
    // The cookies of the policy's pages (their profile is made when there is none yet).
    static WebCookies *forPolicy(WebContentPolicy policy);
    // Deletes every cookie the policy's pages would send to the host; nothing to do when no page
    // of the policy was ever made.
    static void deleteCookiesForHost(WebContentPolicy policy, const QString &host);
    // Follows the profile's store from the start; the profile owns it.
    static void attach(QWebEngineProfile *profile);

    // A cookie without a domain belongs to the origin's host.
    void setCookie(const QNetworkCookie &cookie, const QUrl &origin = {});
    void deleteCookiesForHost(const QString &host);
    QList<QNetworkCookie> cookies() const { return m_cookies; }
    // Whether the cookie goes with requests to the host: its domain is the host, or a parent
    // domain of it for a domain cookie.
    static bool isSentToHost(const QNetworkCookie &cookie, const QString &host);

signals:
    void cookiesChanged();

private:
    explicit WebCookies(QWebEngineProfile *profile);

    QWebEngineProfile *m_profile;
    QList<QNetworkCookie> m_cookies;
};

} // namespace ui
