#pragma once

#include "platform/foundation/Operation.h"
#include "platform/store/ObjectId.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <memory>

class OWThumbOperation;

class OWThumbOperationDelegate {
public:
    virtual ~OWThumbOperationDelegate() = default;
    // On the main thread, unless the operation was cancelled first.
    virtual void thumbOperationDidFinished(OWThumbOperation *operation) = 0;
};

// Cuts the square thumbnail of an item on a worker: the first of the item's stored pictures that
// is larger than the thumbnail in both directions is read (never beyond the picture caps, and at a
// reduced size where the format allows), scaled to cover the square and cut to its middle, then
// encoded as PNG. When no picture qualifies, the thumbnail stays null and the name empty, so the
// owner can record that the item has none. The owner cancels the operation before it goes away.
class OWThumbOperation : public foundation::Operation, public std::enable_shared_from_this<OWThumbOperation> {
public:
    struct Picture {
        QString imageName; // the picture's file name, which the thumbnail is stored under
        QString path;
    };

    // Main thread: the side comes from the screen.
    OWThumbOperation(QList<Picture> pictures, store::ObjectId context, OWThumbOperationDelegate *delegate);

    // 100 by 100 points at the main screen's scale, in pixels. Main thread.
    static QSize thumbImageSize();

    const QImage &thumbImage() const { return m_thumbImage; }
    const QByteArray &thumbData() const { return m_thumbData; }
    const QString &imageName() const { return m_imageName; }
    const store::ObjectId &context() const { return m_context; }

protected:
    void main() override;

private:
    void finishedOperation();

    QList<Picture> m_pictures;
    store::ObjectId m_context;
    OWThumbOperationDelegate *m_delegate;
    QSize m_size;
    QImage m_thumbImage;
    QByteArray m_thumbData;
    QString m_imageName;
};
