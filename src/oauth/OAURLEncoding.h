#pragma once

#include <QString>
#include <QUrl>

// Percent-encoding as OAuth signs it: every UTF-8 byte outside the RFC 3986 unreserved set
// (letters, digits, "-", ".", "_", "~") becomes "%" and two upper-case hexadecimal digits.
class OAURLEncoding {
public:
    static QString URLEncodedString(const QString &text);
    // Every percent escape replaced (UTF-8); "+" stays "+".
    static QString URLDecodedString(const QString &text);
    // The absolute URL up to its query (the fragment is never part of it either).
    static QString URLStringWithoutQuery(const QUrl &url);
};
