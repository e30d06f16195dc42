/*
 * Keeps a width and a height as keyed QVariant fields of a TallyAdRecord, with no type conversion
 * in this class. The Construction constructor gives the same two keys, and createFromCoder
 * rebuilds the record through decoded<TallyAdDimension>.
 */
#pragma once

#include "analytics/ads/TallyAdRecord.h"

// The size of a part of a banner: width and height as numbers.
class TallyAdDimension : public TallyAdRecord {
public:
    static inline const QString ClassName = QStringLiteral("TallyAdDimension");

    TallyAdDimension() : TallyAdRecord(ClassName, {QStringLiteral("width"), QStringLiteral("height")}) {}
    explicit TallyAdDimension(Construction) : TallyAdDimension() {}

    QVariant width() const { return value(QStringLiteral("width")); }
    void setWidth(const QVariant &width) { setValue(QStringLiteral("width"), width); }
    QVariant height() const { return value(QStringLiteral("height")); }
    void setHeight(const QVariant &height) { setValue(QStringLiteral("height"), height); }

    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder)
    {
        return decoded<TallyAdDimension>(coder);
    }
};
