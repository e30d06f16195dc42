#pragma once

#include "net/OWHttpRequestDelegate.h"

#include <QObject>
#include <QString>

class PinBoardAccountDelegate;

// The Pinboard client: saves one bookmark with an authenticated GET and stores the user name and
// password in the account's settings once the service said "done" for them.
class PinBoardAccount : public QObject, private OWHttpRequestDelegate {
    Q_OBJECT
public:
    static inline const QString UsernameKey = QStringLiteral("GRPinBoardUsername");
    static inline const QString PasswordKey = QStringLiteral("GRPinBoardPassword");
    static inline const QString SuccessMarker = QStringLiteral("<result code=\"done\" />");

    static PinBoardAccount &sharedPinBoardAccount();

    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QString url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    // A null text sends no tags at all; an empty one sends them empty.
    QString tags() const { return m_tags; }
    void setTags(const QString &tags) { m_tags = tags; }
    bool isShare() const { return m_isShare; }
    void setIsShare(bool isShare) { m_isShare = isShare; }
    PinBoardAccountDelegate *pinboardDelegate() const { return m_delegate; }
    void setPinboardDelegate(PinBoardAccountDelegate *delegate) { m_delegate = delegate; }

    // Saves the bookmark; false (and no callback) when something it needs is missing.
    bool sendPinBroad();
    // Stops every save under way, each of which then fails as cancelled: a reply that came after
    // a change of reader account would store the credentials in the wrong account.
    void cancelSaves();
    bool noUserInfo() const;

    void saveAccount();
    void loadAccount();
    void resetAccount();

    // The request address: the path and each parameter escaped on its own.
    QString addURL() const;

private:
    PinBoardAccount() = default;

    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;

    QString m_username;
    QString m_password;
    QString m_description;
    QString m_url;
    QString m_tags;
    bool m_isShare = false;
    PinBoardAccountDelegate *m_delegate = nullptr;
};
