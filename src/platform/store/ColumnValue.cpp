/*
 * Converts attribute values to and from what their SQL columns hold, chosen by the attribute's
 * type, and reads the row key out of a relationship value. toColumn and fromColumn mirror each
 * other case by case. A null or invalid value becomes a null column, and a null column reads back
 * as an invalid QVariant. Booleans are stored as 0 or 1, dates as milliseconds since the epoch
 * read back in UTC, and transformable values pass through the named ValueTransformer in each
 * direction.
 */
#include "platform/store/ColumnValue.h"

#include "platform/store/AttributeDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ValueTransformer.h"

#include <QDateTime>
#include <cmath>

namespace store::ColumnValue {

QVariant toColumn(const AttributeDescription &attribute, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (attribute.type) {
    case AttributeType::String:
        return value.toString();
    case AttributeType::Integer:
        return value.toLongLong();
    case AttributeType::Boolean:
        return value.toBool() ? 1 : 0;
    case AttributeType::Double:
        return value.toDouble();
    case AttributeType::Decimal: {
        const double number = value.toDouble();
        // Whole decimals below 9e15 in magnitude are stored as integers, so 42.0 is written as
        // qint64 42, while 42.5 or 1e16 stay doubles; the bound keeps the cast inside the range
        // where a double holds every integer exactly.
        if (std::trunc(number) == number && std::abs(number) < 9.0e15)
            return qint64(number);
        return number;
    }
    case AttributeType::Date:
        return value.toDateTime().toMSecsSinceEpoch();
    case AttributeType::Binary:
        return value.toByteArray();
    case AttributeType::Transformable:
        return ValueTransformer::transform(attribute.transformerName, value);
    }
    return {};
}

QVariant fromColumn(const AttributeDescription &attribute, const QVariant &column)
{
    if (column.isNull())
        return {};
    switch (attribute.type) {
    case AttributeType::String:
        return column.toString();
    case AttributeType::Integer:
        return column.toLongLong();
    case AttributeType::Boolean:
        return column.toLongLong() != 0;
    case AttributeType::Double:
        return column.toDouble();
    case AttributeType::Decimal:
        // The column's own storage class picks the result, matching the split in toColumn: a
        // double column gives a double, and anything else is read as an integer.
        if (column.typeId() == QMetaType::Double)
            return column.toDouble();
        return column.toLongLong();
    case AttributeType::Date:
        return QDateTime::fromMSecsSinceEpoch(column.toLongLong(), Qt::UTC);
    case AttributeType::Binary:
        return column.toByteArray();
    case AttributeType::Transformable:
        return ValueTransformer::reverse(attribute.transformerName, column.toByteArray());
    }
    return {};
}

qint64 primaryKeyOf(const QVariant &object)
{
    if (object.canConvert<ObjectId>() && object.typeId() == qMetaTypeId<ObjectId>())
        return object.value<ObjectId>().primaryKey();
    // A null ManagedObject pointer gives 0, the same as any value of another type.
    if (object.typeId() == qMetaTypeId<ManagedObject *>()) {
        const ManagedObject *managed = object.value<ManagedObject *>();
        return managed ? managed->objectId().primaryKey() : 0;
    }
    return 0;
}

} // namespace store::ColumnValue
