#include "platform/ui/web/WebContentFilter.h"

#include "platform/ui/web/WebDocumentScheme.h"

namespace ui {

WebContentFilter::WebContentFilter(WebContentPolicy policy, QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent), m_policy(policy)
{
}

bool WebContentFilter::allows(WebContentPolicy policy, const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type)
{
    if (WebDocumentScheme::isDocumentScheme(url))
        return true;
    const bool web = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return policy == WebContentPolicy::RemotePictures && web && type == QWebEngineUrlRequestInfo::ResourceTypeImage;
}

void WebContentFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!allows(m_policy, info.requestUrl(), info.resourceType()))
        info.block(true);
}

} // namespace ui
