#pragma once

#include "net/OWHttpRequest.h"
#include "net/OWHttpRequestDelegate.h"
#include "sharing/common/GRTrackedRequest.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

class GRReadItLaterAccountDelegate;

// The Read It Later client: checks a user name and password, and saves a link with its title
// to the reading list while the share overlay shows. The credentials are settings of the current
// reader account; the shared client reads them again on every access. A check stores nothing:
// whoever hears that it succeeded saves the pair.
class GRReadItLaterAccount : public QObject, private OWHttpRequestDelegate {
    Q_OBJECT
public:
    static inline const QString UsernameKey = QStringLiteral("GRReadItLaterUsername");
    static inline const QString PasswordKey = QStringLiteral("GRReadItLaterPassword");
    static inline const QString AccountVerifyKind = QStringLiteral("AccountVerify");
    static inline const QString AddURLKind = QStringLiteral("AddURL");
    static inline const QString ApiKey = QStringLiteral("k82Tq5Pzr0bWm47Hx9ce3Jd16Yv0aLf2");

    static GRReadItLaterAccount &sharedReadItLaterAccount();

    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    GRReadItLaterAccountDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRReadItLaterAccountDelegate *delegate) { m_delegate = delegate; }
    OWHttpRequest *httpRequest() const { return m_httpRequest.current(); }

    void loadAccount();
    void saveAccount();

    // Checks the user name and password in memory.
    void verifyAccount();
    // Saves with the stored credentials.
    void addURL(const QString &url, const QString &title);
    // {"url", "title"}.
    void addByDictionary(const QVariantMap &item);
    void cancelRequest();

    static QString descriptionForErrorStatusCode(int code);
    static QString titleForErrorStatusCode(int code);

private:
    GRReadItLaterAccount() = default;

    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;
    void addDidFail(const QString &title, const foundation::Error &error);
    void checkDidFail(const foundation::Error &error);
    static QString apiURL(const QString &path);

    QString m_username;
    QString m_password;
    GRReadItLaterAccountDelegate *m_delegate = nullptr;
    GRTrackedRequest m_httpRequest{this, this};
};
