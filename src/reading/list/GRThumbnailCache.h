#pragma once

#include "platform/foundation/OperationQueue.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>

// The thumbnails the item rows draw, read from their files and scaled on worker threads and kept
// in memory, so that drawing a row never touches the disk or decodes a picture. Main thread only.
class GRThumbnailCache : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Loaded, Missing };

    static GRThumbnailCache &sharedInstance();

    // `side` is the edge of the square pictures in points.
    explicit GRThumbnailCache(qreal side, int capacity = 256);
    ~GRThumbnailCache() override;

    // Loaded or known missing; otherwise the file starts loading (once) and the answer is Loading.
    State stateForPath(const QString &path);
    // The picture once loaded (null otherwise), at the screen's scale.
    QImage imageForPath(const QString &path) const;
    // Forgets a picture, so that the next ask reads the file again.
    void forget(const QString &path);

signals:
    // A file finished loading, as a picture or as missing.
    void thumbnailReady(const QString &path);

private:
    void finish(const QString &path, const QImage &image);

    QSize m_pixelSize;
    qreal m_scale;
    QCache<QString, QImage> m_images;
    QSet<QString> m_loading;
    QSet<QString> m_missing;
    foundation::OperationQueue m_queue{2};
};
