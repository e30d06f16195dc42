/*
 * Reads loosely typed QVariant values the way the platform's objects do. Numbers, booleans,
 * decimal numbers and numeric strings convert into one another; anything else reads as zero, false
 * or empty. Range checks keep huge or non-finite doubles from overflowing when cast to qint64.
 * describe renders nested lists and maps recursively, indenting four spaces per level.
 */
#include "platform/foundation/Value.h"

#include "platform/foundation/DecimalNumber.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

namespace foundation {

namespace {
bool isDecimal(const QVariant &value)
{
    // A registered user type has no fixed QMetaType constant, so it is matched by comparing
    // metatypes.
    return value.metaType() == QMetaType::fromType<DecimalNumber>();
}

bool isNumber(const QVariant &value)
{
    if (isDecimal(value))
        return true;
    switch (value.typeId()) {
    // Booleans count as numbers, so true reads as 1 in integerValue and doubleValue.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float || isDecimal(value);
}

// A string read as a number: leading and trailing spaces ignored, anything unreadable is 0.
double numberInString(const QString &text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    // Non-finite results read as 0 as well, so callers never get infinity or NaN.
    return ok && std::isfinite(number) ? number : 0.0;
}
} // namespace

QVariant nullValue()
{
    return QVariant::fromValue(nullptr);
}

bool isNullValue(const QVariant &value)
{
    return value.typeId() == QMetaType::Nullptr;
}

bool boolValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        // The text counts as true when it is YES or true in any case; otherwise its number
        // decides. So "2" is true, while "0.0" and "no" are false.
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        return numberInString(text) != 0.0;
    }
    // Floating values are compared as doubles, so 0.5 is true; converting to an integer first
    // would make it false.
    if (isFloating(value))
        return value.toDouble() != 0.0;
    return isNumber(value) && value.toLongLong() != 0;
}

qint64 integerValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const double number = numberInString(value.toString());
        // The bound keeps the cast inside qint64: "1e19" reads as 0, while "42.9" truncates to 42.
        return std::fabs(number) < 9.2e18 ? qint64(number) : 0;
    }
    if (isFloating(value)) {
        const double number = value.toDouble();
        // 9.2e18 sits just below the largest qint64 (about 9.223e18), so the cast cannot overflow,
        // and NaN fails the finite check.
        return std::isfinite(number) && std::fabs(number) < 9.2e18 ? qint64(number) : 0;
    }
    return isNumber(value) ? value.toLongLong() : 0;
}

double doubleValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return numberInString(value.toString());
    return isNumber(value) ? value.toDouble() : 0.0;
}

std::optional<QDateTime> dateFromMSecsSinceEpoch(double msecs)
{
    // Below the largest qint64, with room for rounding.
    constexpr double maxMSecs = 9.2e18;
    // The negated comparison also rejects NaN, because every comparison with NaN is false.
    if (!(std::fabs(msecs) < maxMSecs))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(std::llround(msecs), Qt::UTC);
}

QString stringValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    // Handled before the generic path, where QVariant would give "true" or "false" instead of 1 or
    // 0.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return isNumber(value) ? value.toString() : QString();
}

namespace {

QString describe(const QVariant &value, int level)
{
    const QString indent(4 * (level + 1), QLatin1Char(' '));
    const QString closingIndent(4 * level, QLatin1Char(' '));
    switch (value.typeId()) {
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QStringList lines;
        for (const QVariant &element : value.toList())
            lines.append(indent + describe(element, level + 1));
        // An empty array still spans two lines: "(" and then ")" at the closing indent.
        if (lines.isEmpty())
            return QStringLiteral("(\n") + closingIndent + QStringLiteral(")");
        return QStringLiteral("(\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n") + closingIndent
            + QStringLiteral(")");
    }
    case QMetaType::QVariantMap: {
        QString text = QStringLiteral("{\n");
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            text += indent + it.key() + QStringLiteral(" = ") + describe(it.value(), level + 1) + QStringLiteral(";\n");
        return text + closingIndent + QStringLiteral("}");
    }
    case QMetaType::QByteArray:
        return QLatin1Char('<') + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('>');
    case QMetaType::QDateTime:
        // Always shown in UTC, whatever the date's own time spec.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"));
    default:
        return isNullValue(value) ? QStringLiteral("<null>") : stringValue(value);
    }
}

} // namespace

QString descriptionOf(const QVariant &value)
{
    return describe(value, 0);
}

} // namespace foundation
