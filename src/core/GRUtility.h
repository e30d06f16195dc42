#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace foundation {
class Bundle;
}

// Shared helpers: URL escaping, addresses, dates, feed text, hashes, folders, settings
// defaults and pictures. A class without instances; every function depends only on its
// arguments (and the bundle or configuration where said) and may run on any thread.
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
    // Links into the application store, which open outside the reader.
    static bool isiTunesLink(const QString &urlString);

    // A bare account name completed with "@" and the domain; names with "@" and empty
    // names are returned unchanged.
    static QString emailAddress(const QString &name, const QString &domain);
    static QString emailAddressAddendsGoogle(const QString &name);
    // The HTML message followed by the grey "Sent with" footer linking to the store page.
    static QString promotionEmailWithMessage(const QString &message);
    // The first maxCount characters of a longer string.
    static QString shrinkString(const QString &string, qsizetype maxCount);

    // The date in a Unicode date pattern ("MMMM dd, yyyy HH:mm"), in the device's locale
    // and time zone.
    static QString stringWithDate(const QDateTime &date, const QString &format);

    // Feed text: HTML character references decoded (one, or all in a string).
    static QString decodeSpecialCharactersEx(const QString &string);
    static QString decodeSpecialEntity(const QString &reference);
    // The text outside tags, at most maxCount characters, leading spaces and line feeds
    // removed; entities stay as they are.
    static QString textFromString(const QString &html, qsizetype maxCount);
    // The string without every stretch enclosed by the two characters of pairCharacters
    // (nesting counted), the pair characters themselves dropped.
    static QString stringByRemovePairCharacters(const QString &pairCharacters, const QString &string);
    static QString filterAdsInHtml(const QString &html);
    static QString filterAdsOffeedburnerInHTML(const QString &html);
    // The web links in a text, in order; empty when none.
    static QStringList getUrlsFromString(const QString &text);

    // MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits (file names).
    static QString md5(const QString &string);
    // The account e-mail as one safe path component: letters, digits and "@._+-" stay,
    // every other byte (and a leading ".") becomes a %XX escape, so "/" and ".." never
    // reach the file system.
    static QString fileNameForAccount(const QString &email);

    // The user's documents and caches folders.
    static QString documentPath();
    static QString cachesPath();

    // Key → default value of a settings schema plist of the bundle ("<name>.plist"): the
    // "DefaultValue" of each "PreferenceSpecifiers" entry with a "Key", merged with the
    // defaults of each child pane named by "File"; later entries win. Empty when missing.
    static QVariantMap defaultsWithPlistFile(const QString &name);
    static QVariantMap defaultsWithPlistFile(const QString &name, const foundation::Bundle &bundle);

    // The window stands in for the tablet, so the tablet code paths always apply.
    static bool isIPadDevice() { return true; }

    // Pictures; safe on any thread. The image stretched into a new cleared
    // premultiplied-alpha bitmap of that size; a null image when it cannot be made.
    static QImage createImage(const QImage &image, int width, int height);
    // A thumbnail: with clip exactly the size, the middle of the picture filling it;
    // without, the picture scaled to fit the size in one dimension.
    static QImage thumbImageWithImage(const QImage &image, QSize size, bool clip);
};
