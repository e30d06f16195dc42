/*
 * Makes tokens from a token endpoint's reply or from the standard user defaults, and stores or
 * removes the key and secret there under names built from the prefix and the provider. A token
 * parsed from a reply starts with null fields, so a field the reply lacks stays null, and storing
 * that token removes the entry.
 */
#include "oauth/OAToken.h"

#include "oauth/OAURLEncoding.h"
#include "platform/foundation/UserDefaults.h"

namespace {

QString keyName(const QString &serviceProviderName, const QString &prefix)
{
    // Prefix "ACCESS" and provider "Feed" give "OAUTH_ACCESS_Feed_KEY".
    return QStringLiteral("OAUTH_%1_%2_KEY").arg(prefix, serviceProviderName);
}

QString secretName(const QString &serviceProviderName, const QString &prefix)
{
    return QStringLiteral("OAUTH_%1_%2_SECRET").arg(prefix, serviceProviderName);
}

} // namespace

// These strings are empty rather than null, so storing a default token writes empty strings
// instead of removing the entries.
OAToken::OAToken() : m_key(QLatin1String("")), m_secret(QLatin1String("")) {}

OAToken::OAToken(QString key, QString secret) : m_key(std::move(key)), m_secret(std::move(secret)) {}

OAToken OAToken::createWithHTTPResponseBody(const QString &body)
{
    OAToken token{QString(), QString()};
    // Pieces are split on "&" only, so a value holding "=" keeps everything after the first one.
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

std::optional<OAToken> OAToken::createWithUserDefaults(const QString &serviceProviderName, const QString &prefix)
{
    const foundation::UserDefaults &defaults = foundation::UserDefaults::standardUserDefaults();
    const QVariant key = defaults.objectForKey(keyName(serviceProviderName, prefix));
    const QVariant secret = defaults.objectForKey(secretName(serviceProviderName, prefix));
    // An invalid variant means the entry is absent, and a token is returned only when both are
    // present.
    if (!key.isValid() || !secret.isValid())
        return std::nullopt;
    return OAToken(key.toString(), secret.toString());
}

int OAToken::storeInUserDefaults(const QString &serviceProviderName, const QString &prefix) const
{
    foundation::UserDefaults &defaults = foundation::UserDefaults::standardUserDefaults();
    // Each name is written on its own, so a null secret with a set key leaves only the key entry.
    defaults.setObject(m_key.isNull() ? QVariant() : QVariant(m_key), keyName(serviceProviderName, prefix));
    defaults.setObject(m_secret.isNull() ? QVariant() : QVariant(m_secret), secretName(serviceProviderName, prefix));
    defaults.synchronize();
    return 0;
}

void OAToken::removeFromUserDefaults(const QString &serviceProviderName, const QString &prefix)
{
    foundation::UserDefaults &defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.removeObject(keyName(serviceProviderName, prefix));
    defaults.removeObject(secretName(serviceProviderName, prefix));
}
