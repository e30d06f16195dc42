#pragma once

#include "net/OWHttpRequest.h"
#include "net/OWHttpRequestDelegate.h"
#include "sharing/delicious/GRDeliciousAccessTokenDelegate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>

class GRDeliciousAccountDelegate;

// The Delicious client: saves the current item as a bookmark and keeps the sign-in. A classic
// account (user name and password) is served by the version 1 calls with Basic credentials, a
// Yahoo ID by the version 2 calls signed with its Yahoo OAuth token, refreshed first when it has
// expired. Progress and outcome go to the share overlay and the Delicious alert.
class GRDeliciousAccount : public QObject, private OWHttpRequestDelegate, public GRDeliciousAccessTokenDelegate {
    Q_OBJECT
public:
    static inline const QString UsernameKey = QStringLiteral("GRDeliciousUsername");
    static inline const QString PasswordKey = QStringLiteral("GRDeliciousPassword");
    static inline const QString PrivateKey = QStringLiteral("isSetPrivate");
    static inline const QString DefaultTagKey = QStringLiteral("defaultTag");
    static inline const QString AddTagKind = QStringLiteral("AddTAG");
    static inline const QString AccountVerifyKind = QStringLiteral("AccountVerify");

    // The shared client, loaded from the current account's settings when first made.
    static GRDeliciousAccount &sharedDeliciousAccount();

    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    QVariantMap accessToken() const { return m_accessToken; }
    QString tagName() const { return m_tagName; }
    void setTagName(const QString &tagName) { m_tagName = tagName; }
    bool isSetPrivate() const { return m_isSetPrivate; }
    void setIsSetPrivate(bool isPrivate) { m_isSetPrivate = isPrivate; }
    bool justFreshAccessToken() const { return m_justFreshAccessToken; }
    OWHttpRequest *httpRequest() const { return m_httpRequest; }
    GRDeliciousAccountDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRDeliciousAccountDelegate *delegate) { m_delegate = delegate; }

    // The pending bookmark of a share that waits for a sign-in or a token refresh; null tags
    // mean the default tags.
    QString saveTagUrl() const { return m_saveTagUrl; }
    void setSaveTagUrl(const QString &url) { m_saveTagUrl = url; }
    QString saveTagDescription() const { return m_saveTagDescription; }
    void setSaveTagDescription(const QString &description) { m_saveTagDescription = description; }
    QString saveTagId() const { return m_saveTagId; }
    void setSaveTagId(const QString &tags) { m_saveTagId = tags; }

    void loadAccount();
    // Stores the user name, password, private switch and default tags (not the token).
    void saveAccount();
    // Stores empty user name, password and default tags; the fields in memory stay.
    void resetAccount();

    void verifyAccount();
    void addTagWithOldId(const QString &url, const QString &description, const QString &tags);
    void addTagWithYahooId();
    void addTagWithYahooId(const QString &url, const QString &description, const QString &tags);
    void addTagAfterVerify();

    static QString descriptionForErrorStatusCode(int code);
    // UTF-8 percent-encoding of everything but letters, digits and "-._~".
    static QString urlEncode(const QString &string);

    void failedUpdateAccessToken(const foundation::Error &error) override;
    void successUpdateAccessToken(GRDeliciousOauth *oauth) override;

private:
    GRDeliciousAccount() = default;

    void startRequest(const QString &kind);
    void dropRequest();
    void clearPendingBookmark();
    void startOverlay();
    QString tagsOrDefault(const QString &tags) const;
    QString shared() const;
    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;
    // `refusal`: the service's refusal, sent with a success status.
    void finishAddTag(int status, const foundation::Error &error, const std::optional<QString> &refusal);

    QString m_username;
    QString m_password;
    QVariantMap m_accessToken;
    QString m_tagName;
    bool m_isSetPrivate = false;
    QPointer<OWHttpRequest> m_httpRequest;
    bool m_justFreshAccessToken = false;
    QString m_saveTagUrl;
    QString m_saveTagDescription;
    QString m_saveTagId;
    GRDeliciousAccountDelegate *m_delegate = nullptr;
};
