#include "oauth/OAToken.h"

#include "oauth/OAURLEncoding.h"

OAToken::OAToken() : m_key(QLatin1String("")), m_secret(QLatin1String("")) {}

OAToken::OAToken(QString key, QString secret) : m_key(std::move(key)), m_secret(std::move(secret)) {}

OAToken OAToken::createWithHTTPResponseBody(const QString &body)
{
    OAToken token{QString(), QString()};
    for (const QString &piece : body.split(QLatin1Char('&'))) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue; // a name without a value carries nothing
        const QString name = piece.left(equals);
        const QString value = piece.mid(equals + 1);
        if (name == QLatin1String("oauth_token"))
            token.m_key = OAURLEncoding::URLDecodedString(value);
        else if (name == QLatin1String("oauth_token_secret"))
            token.m_secret = OAURLEncoding::URLDecodedString(value);
        else if (name == QLatin1String("oauth_verifier"))
            token.m_pin = value;
    }
    return token;
}
