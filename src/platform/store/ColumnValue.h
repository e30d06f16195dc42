#pragma once

#include <QVariant>

namespace store {

struct AttributeDescription;
class ManagedObject;

// Converts between attribute values and what their columns hold.
namespace ColumnValue {

QVariant toColumn(const AttributeDescription &attribute, const QVariant &value);
QVariant fromColumn(const AttributeDescription &attribute, const QVariant &column);
// The row key a relationship value names (a ManagedObject * or an ObjectId), or 0.
qint64 primaryKeyOf(const QVariant &object);

} // namespace ColumnValue

} // namespace store
