#pragma once

#include "platform/foundation/Error.h"
#include "platform/system/UrlConnectionDelegate.h"

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QString>
#include <memory>
#include <variant>

class FBRequestDelegate;
class FBSession;

namespace sys {
class UrlConnection;
}

// One call of the Facebook REST interface: the standard parameters and the MD5 signature added,
// sent as a multipart form POST when the session's pacing lets it start, the XML reply (held to
// the standard size and deadline) turned into values, an "error_response" reply reported as an
// error.
class FBRequest : public QObject, private sys::UrlConnectionDelegate {
    Q_OBJECT
public:
    static inline const QByteArray Boundary = QByteArrayLiteral("3i2ndDfv2rTHiSisAbouNdArYfORhtTPEefj3q2f");
    static inline const QByteArray UserAgent = QByteArrayLiteral("FacebookConnect");
    static inline const QString ApiVersion = QStringLiteral("1.0");
    static inline const QString Format = QStringLiteral("XML");
    static constexpr std::chrono::seconds Timeout{180};
    static inline const QString GetSessionMethod = QStringLiteral("facebook.auth.getSession");
    static inline const QString CreateTokenMethod = QStringLiteral("facebook.auth.createToken");

    using Params = QMap<QString, QString>;
    using DataParam = std::variant<std::monostate, QImage, QByteArray>;

    // A request of the process-wide session when `session` is null.
    explicit FBRequest(FBSession *session = nullptr, FBRequestDelegate *delegate = nullptr, QObject *parent = nullptr);
    ~FBRequest() override;

    FBRequestDelegate *delegate() const { return m_delegate; }
    void setDelegate(FBRequestDelegate *delegate) { m_delegate = delegate; }
    const QVariant &userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariant &userInfo) { m_userInfo = userInfo; }
    const QString &url() const { return m_url; }
    const QString &method() const { return m_method; }
    const Params &params() const { return m_params; }
    const QDateTime &timestamp() const { return m_timestamp; }
    bool loading() const { return m_connection != nullptr; }

    void call(const QString &method, const Params &params, const DataParam &dataParam = {});
    // Started by the session's pacing, never by callers.
    void connect();
    void cancel();

    // The signed text's digest; exposed so a server can check it the same way.
    static QString signature(const Params &params, const QString &secret);
    QByteArray generatePostBody() const;

private:
    bool isSpecialMethod() const;
    QString generateSig() const;
    void handleResponseData(const QByteArray &data);
    void failWithError(const foundation::Error &error);
    void releaseConnection();

    void connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response) override;
    void connectionDidReceiveData(sys::UrlConnection *, const QByteArray &data) override;
    void connectionDidFinishLoading(sys::UrlConnection *) override;
    void connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &error) override;

    FBSession *m_session;
    FBRequestDelegate *m_delegate;
    QString m_url;
    QString m_method;
    QVariant m_userInfo;
    Params m_params;
    DataParam m_dataParam;
    QDateTime m_timestamp;
    std::unique_ptr<sys::UrlConnection> m_connection;
    QByteArray m_responseText;
};
