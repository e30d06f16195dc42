#pragma once

#include <QByteArray>
#include <QString>

// The text of a downloaded web page: its bytes decoded with the character set it declares. A
// byte order mark wins, then the charset parameter of the reply's Content-Type, then a meta
// element of the page (either form), then UTF-8. A name the platform does not know is passed
// over for the next declaration; bytes invalid in the encoding become replacement characters.
// Safe on any thread; meant for workers, since pages can be large.
class GRPageCharset {
public:
    // The charset parameter of a Content-Type value, unquoted; empty when it has none.
    static QByteArray charsetFromContentType(const QByteArray &contentType);
    // The charset a meta element of the page's head declares; empty when none does.
    static QByteArray charsetFromMeta(const QByteArray &page);
    static QString decodePage(const QByteArray &page, const QByteArray &contentType);
};
