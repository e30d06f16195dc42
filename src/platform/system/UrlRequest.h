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

    // A reply body announced or grown past this many bytes fails the exchange before more of it
    // is kept; 0 sets no bound.
    qint64 maximumBodySize() const { return m_maximumBodySize; }
    void setMaximumBodySize(qint64 bytes) { m_maximumBodySize = bytes; }

    // The whole exchange, redirects included, fails once this long has passed since its start,
    // however steadily bytes arrive; 0 sets no bound.
    std::chrono::milliseconds deadline() const { return m_deadline; }
    void setDeadline(std::chrono::milliseconds deadline) { m_deadline = deadline; }

    // The bounds of an exchange nobody watches as it runs (a background download, the reply of a
    // web service), so that no server can hold it or fill memory for ever.
    static constexpr qint64 StandardMaximumBodySize = 20 * 1024 * 1024;
    static constexpr std::chrono::milliseconds StandardDeadline = std::chrono::minutes(3);
    void setStandardBounds()
    {
        m_maximumBodySize = StandardMaximumBodySize;
        m_deadline = StandardDeadline;
    }

private:
    QUrl m_url;
    QByteArray m_method = "GET";
    QByteArray m_body;
    HeaderFields m_headers;
    std::chrono::milliseconds m_timeout = std::chrono::seconds(60);
    CachePolicy m_cachePolicy = CachePolicy::UseProtocolCachePolicy;
    bool m_shouldHandleCookies = true;
    qint64 m_maximumBodySize = 0;
    std::chrono::milliseconds m_deadline{0};
};

} // namespace sys
