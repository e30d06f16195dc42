/*
 * Holds a consumer key and secret as plain strings; a default-constructed consumer has null
 * strings for both, and the setters replace either freely.
 */
#pragma once

#include <QString>

// The application's identity at an OAuth service provider.
class OAConsumer {
public:
    OAConsumer() = default;
    OAConsumer(QString key, QString secret) : m_key(std::move(key)), m_secret(std::move(secret)) {}

    const QString &key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    const QString &secret() const { return m_secret; }
    void setSecret(const QString &secret) { m_secret = secret; }

private:
    QString m_key;
    QString m_secret;
};
