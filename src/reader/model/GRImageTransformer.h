#pragma once

#include <QByteArray>
#include <QVariant>

// Stores images in the model as PNG data: the favicon of a feed and the photo of a followed
// person. Registered with the store under "imageTransformer" before any store opens.
class GRImageTransformer {
public:
    static const QString Name;

    static void registerTransformer();
    // A QImage to its PNG bytes; anything else (or a null image) to null bytes.
    static QByteArray transformedValue(const QVariant &image);
    // PNG (or any readable picture) bytes to a QImage; null for null or unreadable bytes.
    static QVariant reverseTransformedValue(const QByteArray &data);
};
