#pragma once

#include "net/OWHttpRequestDelegate.h"
#include "platform/foundation/Error.h"
#include "platform/store/ObjectId.h"
#include "reader/model/GRPicture.h"
#include "reading/offline/OWRequest.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>

class GRImageRequestDelegate;
class OWHttpRequest;

// One download of the picture loader: a picture of an item, the icon of a feed or the photo of
// a followed person. The request finishes (and leaves its queue) when the transfer ends. The body
// of a successful (2xx) reply is then prepared off the main thread (GRImagesHandler::prepareData):
// an item picture is checked and written to its file, an icon or photo decoded at the size its
// rows draw it; only then is the delegate told. Any other reply, a transport failure or a body
// that is no picture ends it with an error. A cancelled request, even one finished and still
// being prepared, tells nobody. Main thread only.
class GRImageRequest : public OWRequest, private OWHttpRequestDelegate {
public:
    static inline const QString ErrorDomain = QStringLiteral("GRImageRequest");
    enum ErrorCode { NotAPicture = 1, TooSmall = 2, WriteFailed = 3 };

    GRImageRequest(GRImageRequestDelegate *delegate, QString imageURL, store::ObjectId identity,
                   bool mainContext = true);
    ~GRImageRequest() override;

    const QString &imageURL() const { return m_imageURL; }
    const store::ObjectId &identity() const { return m_identity; }
    bool isMainContext() const { return m_mainContext; }
    // The picture record of an item picture.
    const GRPictureRef &userData() const { return m_userData; }
    void setUserData(GRPictureRef picture) { m_userData = std::move(picture); }
    // Where an item picture is stored; empty for icons and photos, which are decoded instead.
    const QString &storagePath() const { return m_storagePath; }
    void setStoragePath(QString path) { m_storagePath = std::move(path); }

    // Results, once finished.
    const QByteArray &imageData() const { return m_imageData; }
    const QImage &image() const { return m_image; }
    // Finished downloading; the body is still being checked and stored.
    bool isPreparing() const { return m_preparing; }
    // The name of the file written to the storage path; empty when nothing was stored.
    const QString &storedFileName() const { return m_storedFileName; }
    const foundation::Error &error() const { return m_error; }
    // A picture worth keeping whose file could not be written (a full disk): a passing fault.
    bool isUnwritten() const { return m_error.domain() == ErrorDomain && m_error.code() == WriteFailed; }

    void start() override;
    void cancel() override;

private:
    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;
    void prepare(QByteArray data);
    void finish();
    void report();

    GRImageRequestDelegate *m_delegate;
    QString m_imageURL;
    store::ObjectId m_identity;
    bool m_mainContext;
    GRPictureRef m_userData;
    QString m_storagePath;
    QByteArray m_imageData;
    QImage m_image;
    QString m_storedFileName;
    foundation::Error m_error;
    OWHttpRequest *m_httpRequest = nullptr;
    bool m_preparing = false;
};
