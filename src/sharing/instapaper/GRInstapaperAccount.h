#pragma once

#include "net/OWHttpRequest.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class GRInstapaperAccountDelegate;

// The Instapaper client: checks a user name and password, and adds an item (link, title and a
// selection of its text) to the reading list with the share overlay showing. The stored
// credentials are the current account's settings; the shared client reads them on every access.
class GRInstapaperAccount : public QObject, private OWHttpRequestDelegate {
    Q_OBJECT
public:
    static inline const QString UsernameKey = QStringLiteral("GRInstapaperUsername");
    static inline const QString PasswordKey = QStringLiteral("GRInstapaperPassword");
    static inline const QString AddURLKind = QStringLiteral("AddURL");
    static inline const QString AccountVerifyKind = QStringLiteral("AccountVerify");

    // The shared client, its credentials loaded from the current account's settings.
    static GRInstapaperAccount &sharedInstapaperAccount();

    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    GRInstapaperAccountDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRInstapaperAccountDelegate *delegate) { m_delegate = delegate; }
    OWHttpRequest *httpRequest() const { return m_httpRequest; }

    void loadAccount();
    void saveAccount();
    void resetAccount();

    // A null title adds the link with a title of the service's choosing and no selection.
    void addURL(const QString &url, const QString &title, const QString &selection);
    // {"url", "title", "selectionString"}.
    void addByDictionary(const QVariantMap &item);
    void verifyAccount();
    // Drops the request under way, the delegate and the credentials in memory.
    void clearData();

    static QString descriptionForErrorStatusCode(int code);
    static QString errorTitle();

private:
    GRInstapaperAccount() = default;
    void start(const QString &kind);

    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;
    void finishRequest(OWHttpRequest *request);

    QString m_username;
    QString m_password;
    GRInstapaperAccountDelegate *m_delegate = nullptr;
    QPointer<OWHttpRequest> m_httpRequest;
};
