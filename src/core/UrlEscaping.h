#pragma once

#include <QString>

// Percent escaping of URL parts and form values, UTF-8 based, upper-case hexadecimal.
class UrlEscaping {
public:
    UrlEscaping() = delete;

    // Escapes everything but ASCII letters, digits, "~" and the characters to leave.
    static QString urlEncode(const QString &string, const QString &leaveUnescaped);
    // Keeps what a URL may hold except "&", ",", space and "+".
    static QString webParamEncode(const QString &string);
    // Decodes escapes except those of URL punctuation; malformed escapes stay as written.
    static QString urlDecode(const QString &string);
};
