#pragma once

#include <QString>
#include <optional>

// A request or access token of an OAuth service provider, with the verifier (PIN) when the
// user typed one. A field never given stays null, apart from the empty key and secret of OAToken().
class OAToken {
public:
    OAToken(); // empty key and secret, no PIN
    OAToken(QString key, QString secret);
    // Reads a token endpoint's form-encoded reply: "oauth_token" (key) and "oauth_token_secret"
    // (secret) percent-decoded, "oauth_verifier" (PIN) as written; other names are ignored.
    static OAToken createWithHTTPResponseBody(const QString &body);

    // Stored in the standard user defaults under "OAUTH_<prefix>_<provider>_KEY" and "..._SECRET".
    // Reading gives nothing unless both are stored.
    static std::optional<OAToken> createWithUserDefaults(const QString &serviceProviderName, const QString &prefix);
    // Writes both (a null one removes its entry) and synchronises; answers 0 as the callers expect.
    int storeInUserDefaults(const QString &serviceProviderName, const QString &prefix) const;
    // Removes both without synchronising.
    static void removeFromUserDefaults(const QString &serviceProviderName, const QString &prefix);

    const QString &key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    const QString &secret() const { return m_secret; }
    void setSecret(const QString &secret) { m_secret = secret; }
    const QString &pin() const { return m_pin; }
    void setPin(const QString &pin) { m_pin = pin; }

private:
    QString m_key;
    QString m_secret;
    QString m_pin;
};
