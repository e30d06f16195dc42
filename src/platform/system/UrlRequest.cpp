/*
 * Keeps header fields as an ordered list searched linearly, with names compared without case.
 */
#include "platform/system/UrlRequest.h"

namespace sys {

UrlRequest::UrlRequest(QUrl url, CachePolicy cachePolicy, std::chrono::milliseconds timeout)
    : m_url(std::move(url)), m_timeout(timeout), m_cachePolicy(cachePolicy)
{
}

QByteArray UrlRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void UrlRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &[key, current] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            // Only the value changes: the field keeps its place and the spelling of the name it
            // was first set with.
            current = value;
            return;
        }
    }
    m_headers.append({name, value});
}

void UrlRequest::removeHeader(const QByteArray &name)
{
    m_headers.removeIf([&](const auto &field) { return field.first.compare(name, Qt::CaseInsensitive) == 0; });
}

void UrlRequest::setHeaders(const HeaderFields &headers)
{
    m_headers.clear();
    // Goes through setHeader, so names differing only in case collapse: Accept then accept leaves
    // one field, in the first place, with the second value.
    for (const auto &[name, value] : headers)
        setHeader(name, value);
}

} // namespace sys
