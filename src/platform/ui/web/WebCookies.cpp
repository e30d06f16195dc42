/*
 * Mirrors a web profile's cookie store in a list that follows the store's added and removed
 * signals, so the cookies can be listed, set, and deleted by host. Each instance is a direct child
 * of its profile: attach creates it, and forPolicy and the static deleteCookiesForHost find it.
 */
#include "platform/ui/web/WebCookies.h"

#include "platform/ui/web/WebDocumentProfile.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace ui {

WebCookies::WebCookies(QWebEngineProfile *profile) : QObject(profile), m_profile(profile)
{
    QWebEngineCookieStore *store = profile->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie &cookie) {
        // An added cookie replaces any cookie with the same name, domain and path, so the list
        // holds one entry per identity.
        m_cookies.removeIf([&](const QNetworkCookie &kept) { return kept.hasSameIdentifier(cookie); });
        m_cookies << cookie;
        emit cookiesChanged();
    });
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, [this](const QNetworkCookie &cookie) {
        // Signals only when something was actually removed.
        if (m_cookies.removeIf([&](const QNetworkCookie &kept) { return kept.hasSameIdentifier(cookie); }) > 0)
            emit cookiesChanged();
    });
}

void WebCookies::attach(QWebEngineProfile *profile)
{
    new WebCookies(profile);
}

WebCookies *WebCookies::forPolicy(WebContentPolicy policy)
{
    // Returns null when attach never ran for that profile.
    return WebDocumentProfile::profile(policy)->findChild<WebCookies *>(QString(), Qt::FindDirectChildrenOnly);
}

void WebCookies::deleteCookiesForHost(WebContentPolicy policy, const QString &host)
{
    if (QWebEngineProfile *profile = WebDocumentProfile::existingProfile(policy))
        if (auto *cookies = profile->findChild<WebCookies *>(QString(), Qt::FindDirectChildrenOnly))
            cookies->deleteCookiesForHost(host);
}

void WebCookies::setCookie(const QNetworkCookie &cookie, const QUrl &origin)
{
    m_profile->cookieStore()->setCookie(cookie, origin);
}

void WebCookies::deleteCookiesForHost(const QString &host)
{
    for (const QNetworkCookie &cookie : std::as_const(m_cookies))
        if (isSentToHost(cookie, host))
            m_profile->cookieStore()->deleteCookie(cookie);
}

bool WebCookies::isSentToHost(const QNetworkCookie &cookie, const QString &host)
{
    const QString target = host.toLower();
    QString domain = cookie.domain().toLower();
    // The engine writes a domain cookie's domain with its leading dot, a host's cookie without.
    if (!domain.startsWith(QLatin1Char('.')))
        return !domain.isEmpty() && target == domain;
    return target == domain.mid(1) || target.endsWith(domain);
}

} // namespace ui
