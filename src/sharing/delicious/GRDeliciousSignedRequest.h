#pragma once

#include <QByteArray>
#include <QString>

// A Delicious version 2 bookmark save signed for a Yahoo ID with HMAC-SHA1: the address with the
// bookmark's values in its query, and the "Authorization" header carrying the OAuth values.
struct GRDeliciousSignedRequest {
    struct Bookmark {
        QString url;
        QString description;
        QString tags;
        bool shared = true;
    };
    struct Signing {
        QString token;       // as Yahoo sent it
        QString tokenSecret; // as Yahoo sent it
        QString nonce;
        QString timestamp;
    };

    // `address` is the full address of the call, without a query.
    static GRDeliciousSignedRequest make(const QString &address, const Bookmark &bookmark, const Signing &signing);

    QString address;
    QByteArray authorization;
    QString signatureBaseString;
};
