#pragma once

#include "sharing/weibo/GRWeiBoURLConnection.h"

#include <QVariant>
#include <functional>

// One call of the Sina Weibo API: a status, a status with a picture, the friendship with an
// account, or following one. The client owns itself: its creator starts one call and may keep
// a QPointer to it; after handing its result to the target it goes (later, so a target that
// lets go of it in the callback is safe). A target that goes first ends the call unheard.
class GRSinaWeiBo : public GRWeiBoURLConnection {
    Q_OBJECT
public:
    // The result is the parsed JSON reply, or an invalid QVariant.
    using Action = std::function<void(GRSinaWeiBo *client, const QVariant &result)>;

    static GRSinaWeiBo *create(QObject *target, std::shared_ptr<OAuthEngine> engine, Action action);

    static QString weiboAppKey();
    static QString weiboAppSecret();
    // The application's own Weibo account, which users are invited to follow.
    static qint32 quillfeedUserId();

    void post(const QString &status);
    // The picture is sent as a JPEG named image.jpg, whatever its bytes.
    void upload(const QByteArray &picture, const QString &status);
    void getFriendship(qint64 userId);
    void follow(qint64 userId);

    // Null when the call succeeded.
    const QString &errorMessage() const { return m_errorMessage; }
    const QString &errorDetail() const { return m_errorDetail; }
    // A 200 reply that carries no error: the service did what was asked.
    bool didSucceed() const { return statusCode() == 200 && m_errorMessage.isNull(); }

    static QByteArray multipartBody(const QByteArray &picture, const QString &status, const QString &source);

private:
    GRSinaWeiBo(QObject *target, std::shared_ptr<OAuthEngine> engine, Action action);

    void URLConnectionDidFinishLoading(const QString &body) override;
    void URLConnectionDidFailWithError(const foundation::Error &error) override;
    QVariant resultOfReply(const QString &body);
    void setErrors(const QString &message, const QString &detail);
    void deliver(const QVariant &result);

    static QString apiURL(const QString &path);

    QPointer<QObject> m_target;
    Action m_action;
    QString m_errorMessage;
    QString m_errorDetail;
};
