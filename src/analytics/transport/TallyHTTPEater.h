#pragma once

#include "analytics/transport/TallyHTTPResponse.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>
#include <QVariant>
#include <optional>

// The SDK's own small HTTP layer, apart from the reader's client. A send is synchronous for its
// caller; the exchange itself runs on the main thread's event loop (see TallyExchange). Nothing is
// read from or written to a cache and no cookies travel.
class TallyHTTPEater {
public:
    TallyHTTPEater() = delete;

    using HeaderFields = QList<QPair<QByteArray, QByteArray>>;
    static constexpr int DefaultTimeoutSeconds = 20;

    // The response of the exchange; nothing when `useWebView` asks for the request to be sent
    // without anyone reading the reply.
    static std::optional<TallyHTTPResponse> sendMethod(const QByteArray &method, const QUrl &url, const QByteArray &body,
                                                       const HeaderFields &headerFields, int timeoutSeconds,
                                                       bool useWebView);

    static TallyHTTPResponse get(const QUrl &url, const HeaderFields &headerFields = {});
    static TallyHTTPResponse post(const QUrl &url, const QByteArray &body, const HeaderFields &headerFields = {});

    // "key=value" pairs joined by "&", in the map's order; nothing is escaped.
    static QString queryDictionaryToString(const QVariantMap &query);
    // "<protocol>://<host>[:<port>][/<path>][?<query>]": http when no protocol is given, the port
    // left out when it is 0 or 80, a map query through queryDictionaryToString().
    static QString urlWithProtocol(const QString &protocol, const QString &host, int port, const QString &path,
                                   const QVariant &query);
};
