#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <chrono>

namespace sys {

// A mutable description of one HTTP request: URL, method, header fields, body and the
// loading rules (time-out, cache, cookies) the connection applies.
class UrlRequest {
public:
    enum class CachePolicy {
        UseProtocolCachePolicy,
        ReloadIgnoringLocalCacheData,
        ReloadIgnoringLocalAndRemoteCacheData,
    };
    using HeaderFields = QList<QPair<QByteArray, QByteArray>>;

    UrlRequest() = default;
    explicit UrlRequest(QUrl url, CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy,
                        std::chrono::milliseconds timeout = std::chrono::seconds(60));
    virtual ~UrlRequest() = default;
    UrlRequest(const UrlRequest &) = default;
    UrlRequest &operator=(const UrlRequest &) = default;

    const QUrl &url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }

    const QByteArray &method() const { return m_method; }
    void setMethod(const QByteArray &method) { m_method = method; }

    const QByteArray &body() const { return m_body; }
    void setBody(const QByteArray &body) { m_body = body; }

    // Field names compare without case; a field set again keeps its place.
    QByteArray header(const QByteArray &name) const;
    void setHeader(const QByteArray &name, const QByteArray &value);
    void removeHeader(const QByteArray &name);
    const HeaderFields &headers() const { return m_headers; }
    void setHeaders(const HeaderFields &headers);

    std::chrono::milliseconds timeout() const { return m_timeout; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    CachePolicy cachePolicy() const { return m_cachePolicy; }
    void setCachePolicy(CachePolicy policy) { m_cachePolicy = policy; }

    bool shouldHandleCookies() const { return m_shouldHandleCookies; }
    void setShouldHandleCookies(bool handle) { m_shouldHandleCookies = handle; }

private:
    QUrl m_url;
    QByteArray m_method = "GET";
    QByteArray m_body;
    HeaderFields m_headers;
    std::chrono::milliseconds m_timeout = std::chrono::seconds(60);
    CachePolicy m_cachePolicy = CachePolicy::UseProtocolCachePolicy;
    bool m_shouldHandleCookies = true;
};

} // namespace sys
