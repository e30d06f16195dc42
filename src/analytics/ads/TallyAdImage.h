/*
 * Declares the picture record. Its id, size, MIME format, data size and file name are keyed fields
 * of a TallyAdRecord, and the decoded QImage is a private member beside them. Because the PNG
 * bytes and m_image must agree, only setImage and the custom createFromCoder change m_image. The
 * other records instead use the inline decoded<> form.
 */
#pragma once

#include "analytics/ads/TallyAdRecord.h"

#include <QImage>

// One ad picture. It is archived as its PNG bytes under "imageData".
class TallyAdImage : public TallyAdRecord {
public:
    static inline const QString ClassName = QStringLiteral("TallyAdImage");

    TallyAdImage();
    explicit TallyAdImage(Construction) : TallyAdImage() {}

    QVariant imageId() const { return value(QStringLiteral("imageId")); }
    void setImageId(const QVariant &id) { setValue(QStringLiteral("imageId"), id); }
    QVariant width() const { return value(QStringLiteral("width")); }
    void setWidth(const QVariant &width) { setValue(QStringLiteral("width"), width); }
    QVariant height() const { return value(QStringLiteral("height")); }
    void setHeight(const QVariant &height) { setValue(QStringLiteral("height"), height); }
    QString mimeFormat() const { return text(QStringLiteral("mimeFormat")); }
    void setMimeFormat(const QString &format);
    QVariant imageDataSize() const { return value(QStringLiteral("imageDataSize")); }
    // The stated data size is kept apart from imageData, and setImage does not recompute it.
    void setImageDataSize(const QVariant &size) { setValue(QStringLiteral("imageDataSize"), size); }
    QString fileName() const { return text(QStringLiteral("fileName")); }
    void setFileName(const QString &name);
    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);

    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder);

private:
    QImage m_image;
};
