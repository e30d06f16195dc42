#include "platform/ui/web/WebDocumentProfile.h"

#include "platform/ui/web/WebContentFilter.h"
#include "platform/ui/web/WebDocumentScheme.h"
#include "platform/ui/web/WebDocumentSchemeHandler.h"

#include <QCoreApplication>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

namespace ui {

namespace {

QWebEngineProfile *makeProfile(WebContentPolicy policy)
{
    WebDocumentScheme::registerScheme();
    // No storage name: off the record.
    auto *profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile->setSpellCheckEnabled(false);
    // Web pages are never served our documents.
    if (policy != WebContentPolicy::WebPages)
        profile->installUrlSchemeHandler(WebDocumentScheme::Name, new WebDocumentSchemeHandler(profile));
    profile->setUrlRequestInterceptor(new WebContentFilter(policy, profile));
    QObject::connect(profile, &QWebEngineProfile::downloadRequested,
                     [](QWebEngineDownloadRequest *download) { download->cancel(); });
    return profile;
}

} // namespace

QWebEngineProfile *WebDocumentProfile::profile(WebContentPolicy policy)
{
    static QWebEngineProfile *profiles[3] = {};
    QWebEngineProfile *&profile = profiles[int(policy)];
    if (!profile)
        profile = makeProfile(policy);
    return profile;
}

} // namespace ui
