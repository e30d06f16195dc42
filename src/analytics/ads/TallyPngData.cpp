/*
 * Converts a picture to PNG bytes through an in-memory buffer, and decodes PNG bytes back into a
 * picture.
 */
#include "analytics/ads/TallyPngData.h"

#include <QBuffer>

QByteArray TallyPngData::fromImage(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage TallyPngData::toImage(const QByteArray &bytes)
{
    return QImage::fromData(bytes, "PNG");
}
