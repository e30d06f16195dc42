#pragma once

#include <QString>
#include <functional>
#include <map>

// The user's Zootool sign-in and the item being saved. A save goes through the Zootool client;
// the credentials are stored only after the service took the item, and a failure shows "Failed"
// with the client's message.
class GRZootoolAccount {
public:
    static inline const QString UsernameKey = QStringLiteral("GRZootoolUsername");
    static inline const QString PasswordKey = QStringLiteral("GRZootoolPassword");
    static inline const QString TagsKey = QStringLiteral("GRZootoolTags");
    static inline const QString SetPrivateKey = QStringLiteral("GRZootoolSetPrivate");

    static GRZootoolAccount &sharedZootoolAccount();

    QString username;
    QString password;
    QString title;
    QString url;
    QString tags;
    bool isShare = false;
    // The last save failed in transport or parsing, not by the service's answer.
    bool isZooCoolError = false;

    // Saves the item; the completion hears whether it was saved.
    void sendZootool(std::function<void(bool)> completion);
    // Stops every save under way; each completes unsaved, as a transport failure, and no reply
    // of theirs (which could store or clear credentials) reaches the settings any more.
    void cancelSaves();
    void saveAccount();
    static void resetAccount();

private:
    GRZootoolAccount() = default;

    quint64 m_lastSave = 0;
    std::map<quint64, std::function<void(bool)>> m_pendingSaves;
};
