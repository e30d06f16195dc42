#include "reading/offline/GRPictureData.h"

#include <QBuffer>
#include <QImageReader>

bool GRPictureData::withinCaps(const QSize &size)
{
    return size.isValid() && !size.isEmpty() && size.width() <= MaximumSide && size.height() <= MaximumSide
        && qint64(size.width()) * size.height() <= MaximumPixels;
}

namespace {

// Bitmap formats only: a vector picture could name other files.
std::optional<QSize> declaredSize(QImageReader &reader)
{
    static const QList<QByteArray> bitmapFormats = {"png", "jpeg", "jpg", "gif", "bmp", "ico", "webp"};
    if (!reader.canRead() || !bitmapFormats.contains(reader.format().toLower()))
        return std::nullopt;
    return reader.size();
}

} // namespace

std::optional<QSize> GRPictureData::pictureSize(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const std::optional<QSize> size = declaredSize(reader);
    return size && withinCaps(*size) ? size : std::nullopt;
}

std::optional<QSize> GRPictureData::pictureFileSize(const QString &path)
{
    QImageReader reader(path);
    const std::optional<QSize> size = declaredSize(reader);
    return size && withinCaps(*size) ? size : std::nullopt;
}

QImage GRPictureData::decode(const QByteArray &data, int largestSide)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const std::optional<QSize> size = declaredSize(reader);
    if (!size || !withinCaps(*size))
        return {};
    // Where the format allows, a large picture decodes straight to the size wanted.
    if (largestSide > 0 && (size->width() > largestSide || size->height() > largestSide))
        reader.setScaledSize(size->scaled(largestSide, largestSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    return reader.read();
}

QImage GRPictureData::decodeFileForSide(const QString &path, int shortSide)
{
    QImageReader reader(path);
    const std::optional<QSize> size = declaredSize(reader);
    if (!size || !withinCaps(*size))
        return {};
    // Large pictures decode straight to the size wanted, where the format allows it, and roughly:
    // the thumbnail is drawn with low interpolation quality anyway.
    if (shortSide > 0 && std::min(size->width(), size->height()) > shortSide) {
        reader.setScaledSize(size->scaled(QSize(shortSide, shortSide), Qt::KeepAspectRatioByExpanding));
        reader.setQuality(0);
    }
    return reader.read();
}
