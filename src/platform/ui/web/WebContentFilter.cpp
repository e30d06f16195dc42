/*
 * Blocks a profile's outgoing requests according to the policy given at construction.
 * interceptRequest defers to the static allows, which decides from the address's scheme and the
 * resource type alone.
 */
#include "platform/ui/web/WebContentFilter.h"

#include "platform/ui/web/WebDocumentScheme.h"

namespace ui {

WebContentFilter::WebContentFilter(WebContentPolicy policy, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_policy(policy)
{
}

bool WebContentFilter::allows(WebContentPolicy policy, const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type)
{
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    switch (policy) {
    case WebContentPolicy::WebPages:
    case WebContentPolicy::ServiceDialogs:
        // A page of the web never reaches our documents or the account's pictures.
        return web;
    case WebContentPolicy::RemotePictures:
        // For example, an https picture passes, an https style sheet is blocked, and a
        // document-scheme request passes whatever its type.
        return WebDocumentScheme::isDocumentScheme(url) || (web && type == QWebEngineUrlRequestInfo::ResourceTypeImage);
    case WebContentPolicy::DocumentOnly:
        return WebDocumentScheme::isDocumentScheme(url);
    }
    // Reached only for a value outside the enum, which is refused.
    return false;
}

void WebContentFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!allows(m_policy, info.requestUrl(), info.resourceType()))
        info.block(true);
}

} // namespace ui
