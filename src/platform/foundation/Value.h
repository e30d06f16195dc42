#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace foundation {

// The platform's null object inside values (dictionaries, arrays, change records).
QVariant nullValue();
bool isNullValue(const QVariant &value);

// Number-like readings of a stored value: numbers, booleans and numeric strings convert;
// anything else (a missing value included) reads as false, 0 or 0.0.
bool boolValue(const QVariant &value);
qint64 integerValue(const QVariant &value);
double doubleValue(const QVariant &value);

// A string as is, a number in its decimal form; anything else is empty.
QString stringValue(const QVariant &value);

// The UTC date this many milliseconds after 1970, rounded to whole milliseconds; nothing for a
// time that is not a number or lies past what a date holds, which converting would overflow.
std::optional<QDateTime> dateFromMSecsSinceEpoch(double msecs);

// The text a value gives of itself, as the platform's objects describe themselves: strings as
// they are, numbers in decimal (booleans 1 or 0), data in hexadecimal between angle brackets,
// dates as "yyyy-MM-dd HH:mm:ss +0000", arrays and dictionaries in the old property-list style
// with four spaces per level.
QString descriptionOf(const QVariant &value);

} // namespace foundation
