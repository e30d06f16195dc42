/*
 * Keeps square thumbnails in memory, keyed by file path. stateForPath is the one way in: a path
 * that is already cached, or known to be missing, is answered at once. Any other path goes into
 * the loading set, and a worker on the two-thread queue decodes and scales it. The worker then
 * posts the result back to the application's thread, where finish files it as a picture or as
 * missing and emits thumbnailReady. m_loading keeps a path from being queued twice, and finish
 * accepts only a result whose path is still marked as loading.
 */
#include "reading/list/GRThumbnailCache.h"

#include "platform/ui/drawing/Image.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <cmath>

namespace {

// Returns a null image when the file cannot be read or decoded, and finish records that path as
// missing. Otherwise the picture fills the square and is cropped from its top-left corner: a
// 400×200 file for a 144-pixel square is decoded at 288×144 and cut to its left 144 columns.
QImage readScaled(const QString &path, const QSize &pixelSize)
{
    QImageReader reader(path);
    if (!reader.canRead())
        return {};
    // Decoding at the drawn size keeps a large file from being decoded in full.
    const QSize size = reader.size();
    if (size.isValid() && size != pixelSize)
        reader.setScaledSize(size.scaled(pixelSize, Qt::KeepAspectRatioByExpanding));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    if (image.size() != pixelSize)
        image = image.scaled(pixelSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                    .copy(QRect(QPoint(), pixelSize));
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

GRThumbnailCache &GRThumbnailCache::sharedInstance()
{
    // Squares of 72 points. The default capacity of 256 holds up to 256 pictures, because each
    // insert costs one in the QCache.
    static GRThumbnailCache cache(72);
    return cache;
}

GRThumbnailCache::GRThumbnailCache(qreal side, int capacity)
    : m_scale(ui::Image::screenScale()), m_images(capacity)
{
    // The pixel edge is the point edge times the screen scale, rounded: 72 points at scale 2 gives
    // 144 pixels.
    const int pixels = int(std::lround(side * m_scale));
    m_pixelSize = QSize(pixels, pixels);
}

GRThumbnailCache::~GRThumbnailCache()
{
    // Queued reads are cancelled and running ones are awaited, so the queue is idle before the
    // cache's members go.
    m_queue.cancelAllOperations();
    m_queue.waitUntilAllOperationsAreFinished();
}

GRThumbnailCache::State GRThumbnailCache::stateForPath(const QString &path)
{
    if (m_images.contains(path))
        return State::Loaded;
    if (m_missing.contains(path))
        return State::Missing;
    if (!m_loading.contains(path)) {
        m_loading.insert(path);
        // The worker gets only a guarded pointer and copies of the path and size. Its reply runs
        // on qApp's thread and skips finish if the cache is gone by then.
        QPointer<GRThumbnailCache> self(this);
        const QSize pixelSize = m_pixelSize;
        m_queue.addOperation([self, path, pixelSize] {
            const QImage image = readScaled(path, pixelSize);
            QMetaObject::invokeMethod(
                qApp, [self, path, image] {
                    if (self)
                        self->finish(path, image);
                },
                Qt::QueuedConnection);
        });
    }
    return State::Loading;
}

QImage GRThumbnailCache::imageForPath(const QString &path) const
{
    const QImage *image = m_images.object(path);
    return image ? *image : QImage();
}

void GRThumbnailCache::forget(const QString &path)
{
    m_images.remove(path);
    m_missing.remove(path);
}

void GRThumbnailCache::finish(const QString &path, const QImage &image)
{
    if (!m_loading.remove(path))
        return;
    if (image.isNull()) {
        m_missing.insert(path);
    } else {
        QImage scaled = image;
        // Tagging the image with the screen scale makes it draw at its size in points, not in
        // pixels.
        scaled.setDevicePixelRatio(m_scale);
        m_images.insert(path, new QImage(std::move(scaled)));
    }
    // Emitted for both outcomes, so a row that was waiting in Loading redraws and then sees Loaded
    // or Missing.
    emit thumbnailReady(path);
}
