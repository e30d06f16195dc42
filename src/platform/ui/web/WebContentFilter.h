#pragma once

#include "platform/ui/web/WebContentPolicy.h"

#include <QWebEngineUrlRequestInterceptor>

namespace ui {

// The request interceptor of a web profile: document pages reach the document scheme and, under
// the pictures policy, web pictures; web pages reach http(s) and nothing else. Every other request
// a page makes is blocked.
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
