#pragma once

#include "platform/foundation/Error.h"
#include "platform/system/UrlResponse.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

// The result of one report exchange: the reply's status, header fields and body when a reply
// arrived, and the failure when there was one.
class TallyHTTPResponse {
public:
    TallyHTTPResponse() = default;
    // Without a reply nothing of it is kept (status 0, no body, no headers); the error either way.
    TallyHTTPResponse(const std::optional<sys::UrlResponse> &response, const QByteArray &body,
                      foundation::Error error);
    TallyHTTPResponse(QByteArray body, int statusCode, QVariantMap headers, foundation::Error error);

    // A null array when no reply arrived; an empty one for a reply without data.
    const QByteArray &body() const { return m_body; }
    int statusCode() const { return m_statusCode; }
    const foundation::Error &error() const { return m_error; }
    const QVariantMap &headers() const { return m_headers; }

    // A status from 200 to 399 on a reply that arrived whole: a reply that broke off is a failure
    // whatever its status said.
    bool isSuccess() const;
    bool isError() const { return !isSuccess(); }
    QString description() const;

    // A reply kept as a property list {"body", "statusCode", "headers"} at a file URL or path;
    // an unreadable one is a response without a reply.
    static TallyHTTPResponse readFromURL(const QString &url);

private:
    QByteArray m_body;
    int m_statusCode = 0;
    foundation::Error m_error;
    QVariantMap m_headers;
};
