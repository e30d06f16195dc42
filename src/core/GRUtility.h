#pragma once

#include <QString>
#include <QVariantMap>

namespace foundation {
class Bundle;
}

// Shared helpers of the reader: escaping, hashing and text utilities. A class without
// instances; every function is pure and may run on any thread.
class GRUtility {
public:
    GRUtility() = delete;

    // Percent-escapes (UTF-8, upper-case hexadecimal) everything but ASCII letters, digits
    // and "~", except the characters listed in leaveUnescaped.
    static QString urlEncode(const QString &string);
    static QString urlEncode(const QString &string, const QString &leaveUnescaped);
    // Escapes what a URL cannot hold plus "&", ",", space, "+" and the full-width comma.
    static QString webParamEncode(const QString &string);
    // Replaces percent escapes by their characters, but keeps the escapes of URL punctuation.
    static QString urlDecode(const QString &string);
    // Escapes the query of an address (everything after the first "?"), keeping "%" as is;
    // picture addresses and addresses without a query are returned unchanged.
    static QString urlEncodeURL(const QString &urlString);

    // YES when the text after the last "." is a picture extension (ignoring case).
    static bool hasImageSuffix(const QString &urlString);

    // MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits (file names).
    static QString md5(const QString &string);

    // The user's documents and caches folders.
    static QString documentPath();
    static QString cachesPath();

    // Key → default value of a settings schema plist of the bundle ("<name>.plist"): the
    // "DefaultValue" of each "PreferenceSpecifiers" entry with a "Key", merged with the
    // defaults of each child pane named by "File"; later entries win. Empty when missing.
    static QVariantMap defaultsWithPlistFile(const QString &name);
    static QVariantMap defaultsWithPlistFile(const QString &name, const foundation::Bundle &bundle);
};
