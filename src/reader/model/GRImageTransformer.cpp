/*
 * Converts images to PNG bytes and back. The two functions are registered under Name so that the
 * store applies them to image attributes. An empty result stands for no image in both directions.
 */
#include "reader/model/GRImageTransformer.h"

#include "platform/store/ValueTransformer.h"

#include <QBuffer>
#include <QImage>

const QString GRImageTransformer::Name = QStringLiteral("imageTransformer");

void GRImageTransformer::registerTransformer()
{
    store::ValueTransformer::registerTransformer(Name, &GRImageTransformer::transformedValue,
                                                 &GRImageTransformer::reverseTransformedValue);
}

QByteArray GRImageTransformer::transformedValue(const QVariant &image)
{
    const QImage picture = image.value<QImage>();
    if (picture.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // The picture is encoded as PNG into the buffer's in-memory byte array.
    picture.save(&buffer, "PNG");
    return data;
}

QVariant GRImageTransformer::reverseTransformedValue(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    QImage picture;
    // Bytes that cannot be read as a picture come back as a null value, the same as empty bytes.
    if (!picture.loadFromData(data))
        return {};
    return picture;
}
