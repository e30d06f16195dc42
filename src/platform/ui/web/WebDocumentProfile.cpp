/*
 * Makes one web engine profile per content policy on first request and keeps it for the rest of
 * the process. profile() fills the policy's static slot through makeProfile when the slot is
 * empty, and existingProfile only reads the slot, so it never creates an engine object.
 * makeProfile registers the document scheme before the profile exists, then adds the scheme
 * handler, request filter, cookies and callback handlers according to the policy.
 */
#include "platform/ui/web/WebDocumentProfile.h"

#include "platform/ui/web/WebCallbackScheme.h"
#include "platform/ui/web/WebContentFilter.h"
#include "platform/ui/web/WebCookies.h"
#include "platform/ui/web/WebDocumentScheme.h"
#include "platform/ui/web/WebDocumentSchemeHandler.h"

#include <QCoreApplication>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace ui {

namespace {

QWebEngineProfile *makeProfile(WebContentPolicy policy)
{
    // Scheme registration must come before the first engine object; registerScheme returns early
    // once it has run, so each policy's first call can repeat it.
    WebDocumentScheme::registerScheme();
    // No storage name: off the record.
    auto *profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    // Web pages are never served our documents.
    if (!browsesWeb(policy))
        profile->installUrlSchemeHandler(WebDocumentScheme::Name, new WebDocumentSchemeHandler(profile));
    // The filter and the scheme handler are children of the profile and are freed with it.
    profile->setUrlRequestInterceptor(new WebContentFilter(policy, profile));
    if (browsesWeb(policy))
        WebCookies::attach(profile);
    if (policy == WebContentPolicy::ServiceDialogs)
        WebCallbackScheme::installHandlers(profile);
    // Every download is cancelled as soon as it is requested.
    QObject::connect(profile, &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest *download) { download->cancel(); });
    return profile;
}

QWebEngineProfile *&profileSlot(WebContentPolicy policy)
{
    // One slot per policy value, all starting null; the policy's integer value must lie in 0 to 3.
    static QWebEngineProfile *profiles[4] = {};
    return profiles[int(policy)];
}

} // namespace

QWebEngineProfile *WebDocumentProfile::profile(WebContentPolicy policy)
{
    // A reference to the slot lets the new profile be stored in place.
    QWebEngineProfile *&profile = profileSlot(policy);
    if (!profile)
        profile = makeProfile(policy);
    return profile;
}

QWebEngineProfile *WebDocumentProfile::existingProfile(WebContentPolicy policy)
{
    return profileSlot(policy);
}

} // namespace ui
