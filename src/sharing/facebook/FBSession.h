#pragma once

#include "platform/foundation/Timer.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class FBRequest;
class FBSessionDelegate;

// The application's Facebook key pair and the signed-in user's session, kept in the current
// reader account's settings so that each account has its own. Every REST request starts
// through it: at most three start within two seconds of the first of a burst, later ones wait.
class FBSession {
public:
    static inline const QString UserIdKey = QStringLiteral("FBUserId");
    static inline const QString SessionKeyKey = QStringLiteral("FBSessionKey");
    static inline const QString SessionSecretKey = QStringLiteral("FBSessionSecret");
    static inline const QString ExpiresKey = QStringLiteral("FBSessionExpires");
    static constexpr int BurstLimit = 3;
    static constexpr std::chrono::milliseconds BurstWindow{2000};

    // The first session made serves the whole process until it is destroyed.
    static FBSession *session();
    static void setSession(FBSession *session);

    FBSession(const QString &apiKey, const QString &apiSecret, FBSessionDelegate *delegate = nullptr);
    ~FBSession();
    FBSession(const FBSession &) = delete;
    FBSession &operator=(const FBSession &) = delete;

    const QString &apiKey() const { return m_apiKey; }
    const QString &apiSecret() const { return m_apiSecret; }
    quint64 uid() const { return m_uid; }
    const std::optional<QString> &sessionKey() const { return m_sessionKey; }
    void setSessionKey(const std::optional<QString> &sessionKey) { m_sessionKey = sessionKey; }
    const QString &sessionSecret() const { return m_sessionSecret; }
    const QDateTime &expirationDate() const { return m_expirationDate; }
    // An empty key still counts: the web dialog holds one while it closes after a cancel.
    bool isConnected() const { return m_sessionKey.has_value(); }
    // The REST server, on the configured scheme (HTTPS unless configured otherwise).
    static QString apiURL();

    const QList<FBSessionDelegate *> &delegates() const { return m_delegates; }
    void addDelegate(FBSessionDelegate *delegate);
    void removeDelegate(FBSessionDelegate *delegate);

    void begin(quint64 uid, const QString &sessionKey, const QString &sessionSecret, const QDateTime &expires);
    bool resume();
    void save();
    void unsave();
    void logout();
    void cancelLogin();
    // Forgets the web login of the dialogs' pages and takes the session stored for the current
    // reader account.
    void clearCookies();

    void send(FBRequest *request);

private:
    bool performRequest(FBRequest *request, bool enqueue);
    void enqueueRequest(FBRequest *request);
    void startFlushTimer();
    void flushRequestQueue();
    void forgetSession();

    QString m_apiKey;
    QString m_apiSecret;
    QList<FBSessionDelegate *> m_delegates;
    quint64 m_uid = 0;
    std::optional<QString> m_sessionKey;
    QString m_sessionSecret;
    QDateTime m_expirationDate;
    QList<QPointer<FBRequest>> m_requestQueue;
    QDateTime m_lastRequestTime;
    int m_requestBurstCount = 0;
    foundation::Timer m_requestTimer;
};
