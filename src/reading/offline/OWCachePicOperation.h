#pragma once

#include "platform/foundation/Operation.h"
#include "platform/store/ObjectId.h"
#include "reading/offline/GRPictureCacheRound.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>

class OWCachePicOperation;

class OWCachePicOperationDelegate {
public:
    virtual ~OWCachePicOperationDelegate() = default;
    // On the main thread, unless the operation was cancelled first.
    virtual void didFinishedCachedPic(OWCachePicOperation *operation) = 0;
    virtual void didFailedCachedPic(OWCachePicOperation *operation) = 0;
};

// Writes one block of data to a file atomically on a worker (no half-written file is ever seen)
// and reports on the main thread. Nothing is written or reported without data or a path, or
// once cancelled; a write whose picture cache round ended meanwhile leaves nothing and reports
// a failure. The owner cancels the operation before it goes away.
class OWCachePicOperation : public foundation::Operation, public std::enable_shared_from_this<OWCachePicOperation> {
public:
    OWCachePicOperation(QByteArray imageData, QString filePath, QString imageName, QVariant token,
                        store::ObjectId contextIdentifier, OWCachePicOperationDelegate *delegate);

    const QByteArray &imageData() const { return m_imageData; }
    const QString &filePath() const { return m_filePath; }
    const QString &imageName() const { return m_imageName; }
    const QVariant &token() const { return m_token; }
    const store::ObjectId &contextIdentifier() const { return m_contextIdentifier; }

protected:
    void main() override;

private:
    void cachedFinished();
    void cachedFailed();

    QByteArray m_imageData;
    QString m_filePath;
    QString m_imageName;
    QVariant m_token;
    store::ObjectId m_contextIdentifier;
    OWCachePicOperationDelegate *m_delegate;
    GRPictureCacheRound::Round m_cacheRound;
};
