#pragma once

#include "support/ReceivedRequest.h"

#include <QMap>
#include <QString>
#include <optional>

namespace testsupport {

// Checks the OAuth 1.0a HMAC-SHA1 signature of a request the way a service does (RFC 5849): the
// "Authorization" items but realm and signature, the query pairs, the form pairs, and any pairs
// the service takes from elsewhere (a multipart body's text parts), over the base URL with its
// port, keyed with the consumer secret and the secret of the token named.
struct FakeOAuthConsumer {
    QString key;
    QString secret;
    QMap<QString, QString> tokens; // key → secret of every token issued
};

// The decoded "Authorization" items of a correctly signed request, or nothing.
std::optional<QMap<QString, QString>> verifiedOAuthItems(const ReceivedRequest &request, const QString &baseUrl,
                                                         const FakeOAuthConsumer &consumer,
                                                         const QList<QPair<QString, QString>> &otherPairs = {});

} // namespace testsupport
