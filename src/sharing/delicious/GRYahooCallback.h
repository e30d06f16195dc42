#pragma once

#include <QString>
#include <QUrl>

// The address Yahoo's authorisation page returns to, with the request token and its verifier.
class GRYahooCallback {
public:
    // The configured callback address.
    static QUrl address();
    // True for the callback address: its host (without case) and its path; scheme, port and
    // query aside. An address that merely mentions it elsewhere is not it.
    static bool isCallback(const QUrl &url);
    // The non-empty "oauth_verifier" of the address's query, decoded; else a null string.
    static QString verifier(const QUrl &url);
};
