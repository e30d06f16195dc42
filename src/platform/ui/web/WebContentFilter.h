#pragma once

#include "platform/ui/web/WebContentPolicy.h"

#include <QWebEngineUrlRequestInterceptor>

namespace ui {

// The request interceptor of a document profile: lets through the document scheme and, under
// the pictures policy, web pictures; blocks every other request a page makes.
class WebContentFilter : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit WebContentFilter(WebContentPolicy policy, QObject *parent = nullptr);

    // Whether a request of that address and resource type may go out.
    static bool allows(WebContentPolicy policy, const QUrl &url, QWebEngineUrlRequestInfo::ResourceType type);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    WebContentPolicy m_policy;
};

} // namespace ui
