/*
 * Builds the ad-picture record and keeps its QImage and the PNG bytes under "imageData" in step.
 * setImage writes both, and createFromCoder decodes the keyed fields and then rebuilds the QImage
 * from those bytes.
 */
#include "analytics/ads/TallyAdImage.h"

#include "analytics/ads/TallyPngData.h"

namespace {
const QString ImageDataKey = QStringLiteral("imageData");
}

TallyAdImage::TallyAdImage()
    : TallyAdRecord(ClassName, {QStringLiteral("imageId"), QStringLiteral("width"), QStringLiteral("height"),
                                QStringLiteral("mimeFormat"), QStringLiteral("imageDataSize"), ImageDataKey,
                                QStringLiteral("fileName")})
{
}

void TallyAdImage::setMimeFormat(const QString &format)
{
    setValue(QStringLiteral("mimeFormat"), format.isNull() ? QVariant() : format);
}

void TallyAdImage::setFileName(const QString &name)
{
    setValue(QStringLiteral("fileName"), name.isNull() ? QVariant() : name);
}

void TallyAdImage::setImage(const QImage &image)
{
    m_image = image;
    // A null image clears imageData instead of storing encoded bytes of nothing.
    setValue(ImageDataKey, image.isNull() ? QVariant() : QVariant(TallyPngData::fromImage(image)));
}

foundation::CodingPtr TallyAdImage::createFromCoder(foundation::KeyedUnarchiver &coder)
{
    // The static_pointer_cast relies on decoded<TallyAdImage> having built a TallyAdImage.
    auto image = std::static_pointer_cast<TallyAdImage>(decoded<TallyAdImage>(coder));
    image->m_image = TallyPngData::toImage(image->value(ImageDataKey).toByteArray());
    return image;
}
