#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The short address in a shortener's reply, if it holds one.
class GRShortLinkReply {
public:
    enum Service { Bitly = 1, TinyURL = 2, IsGd = 3 };

    // Bitly answers JSON whose "results" entry for the long address holds "shortUrl" (when
    // "errorCode" is 0); the others answer the short address as text. Only an http(s) address
    // counts.
    static std::optional<QString> shortURL(int service, const QString &longURL, const QByteArray &body);

private:
    static std::optional<QString> bitlyShortURL(const QString &longURL, const QByteArray &body);
    static std::optional<QString> webAddress(const QString &text);
};
