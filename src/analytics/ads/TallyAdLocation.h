/*
 * Keeps x and y as keyed QVariant fields of a TallyAdRecord, with no conversion in this class. The
 * Construction constructor gives the same two keys, and createFromCoder rebuilds the record
 * through decoded<TallyAdLocation>.
 */
#pragma once

#include "analytics/ads/TallyAdRecord.h"

// Where a part of a banner sits: x and y as numbers.
class TallyAdLocation : public TallyAdRecord {
public:
    static inline const QString ClassName = QStringLiteral("TallyAdLocation");

    TallyAdLocation() : TallyAdRecord(ClassName, {QStringLiteral("x"), QStringLiteral("y")}) {}
    explicit TallyAdLocation(Construction) : TallyAdLocation() {}

    QVariant x() const { return value(QStringLiteral("x")); }
    void setX(const QVariant &x) { setValue(QStringLiteral("x"), x); }
    QVariant y() const { return value(QStringLiteral("y")); }
    void setY(const QVariant &y) { setValue(QStringLiteral("y"), y); }

    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder)
    {
        return decoded<TallyAdLocation>(coder);
    }
};
