/*
 * Turns a QVariant tree into JSON text. stringWithObject accepts only an object or an array at the
 * top level, and it resets the error trace and the depth. appendValue then dispatches on the
 * value's type, and appendObject, appendMember and appendArray call back into it for each member
 * or element. Every nested container must pass enterContainer first, and m_depth sets the
 * indentation of human-readable output. Any failure records an error and returns false through the
 * whole recursion, so the final result is a null string.
 */
#include "json/JTJsonWriter.h"

#include "platform/foundation/DecimalNumber.h"

#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// JTJsonOrderedObject has no fixed QMetaType id that the switches below could match, so it is
// matched by its exact meta type and must be tested before them.
bool isOrderedObject(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<JTJsonOrderedObject>();
}

bool isContainer(const QVariant &value)
{
    if (isOrderedObject(value))
        return true;
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return true;
    default:
        return false;
    }
}

// Lets appendString copy the text whole in the common case. Only characters below 32, the double
// quote and the backslash trigger escaping, so non-ASCII text passes through unchanged.
bool needsEscaping(const QString &string)
{
    return std::any_of(string.cbegin(), string.cend(), [](QChar c) {
        return c.unicode() < 32 || c == QLatin1Char('"') || c == QLatin1Char('\\');
    });
}

} // namespace

QString JTJsonWriter::stringWithObject(const QVariant &value)
{
    // Reset on every call, so a reused writer starts with an empty trace and at depth zero.
    clearErrorTrace();
    m_depth = 0;
    if (!isContainer(value)) {
        addErrorWithCode(NotContainer, QStringLiteral("Not valid type for JSON"));
        return {};
    }
    QString json;
    json.reserve(128);
    if (!appendValue(value, json))
        return {};
    return json;
}

QString JTJsonWriter::stringWithObject(const QVariant &value, foundation::Error *error)
{
    QString json = stringWithObject(value);
    // A successful write always contains at least a container's brackets, so a null string can
    // only mean failure.
    if (json.isNull())
        reportLastError(error);
    return json;
}

bool JTJsonWriter::appendValue(const QVariant &value, QString &json)
{
    if (isOrderedObject(value))
        return appendObject(value.value<JTJsonOrderedObject>(), json);
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return appendObject(value.toMap(), json);
    case QMetaType::QVariantHash:
        return appendObject(value.toHash(), json);
    case QMetaType::QVariantList:
        return appendArray(value.toList(), json);
    case QMetaType::QStringList:
        return appendArray(value.toStringList(), json);
    case QMetaType::QString:
        appendString(value.toString(), json);
        return true;
    case QMetaType::Bool:
        json += value.toBool() ? QLatin1String("true") : QLatin1String("false");
        return true;
    case QMetaType::Nullptr:
        json += QLatin1String("null");
        return true;
    default:
        // Anything not matched above, including an invalid QVariant, goes to appendNumber, which
        // reports unsupported types.
        return appendNumber(value, json);
    }
}

// Integers are widened instead of being converted to double, so a ULongLong of
// 18446744073709551615 is written in full instead of wrapping negative or losing digits.
bool JTJsonWriter::appendNumber(const QVariant &value, QString &json)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        json += QString::number(value.toLongLong());
        return true;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        json += QString::number(value.toULongLong());
        return true;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isnan(number)) {
            addErrorWithCode(Unsupported, QStringLiteral("NaN is not a valid number in JSON"));
            return false;
        }
        if (std::isinf(number)) {
            addErrorWithCode(Unsupported, QStringLiteral("Infinity is not a valid number in JSON"));
            return false;
        }
        // Float is widened to double first, so 0.1f prints as 0.10000000149011612. Shortest form
        // writes 0.1 as 0.1 and 2.0 as 2, using the fewest digits that read back to the same
        // double.
        json += QString::number(number, 'g', QLocale::FloatingPointShortest);
        return true;
    }
    default:
        if (value.metaType() == QMetaType::fromType<foundation::DecimalNumber>()) {
            json += value.value<foundation::DecimalNumber>().toString();
            return true;
        }
        addErrorWithCode(Unsupported, QStringLiteral("JSON serialisation not supported for %1")
                                          .arg(QLatin1String(value.typeName() ? value.typeName()
                                                                               : "nil")));
        return false;
    }
}

template<typename Map>
bool JTJsonWriter::appendObject(const Map &object, QString &json)
{
    if (!enterContainer())
        return false;
    json += QLatin1Char('{');
    bool first = true;
    if constexpr (std::is_same_v<Map, QVariantMap>) {
        // A QVariantMap enumerates its keys in sorted order already.
        for (auto it = object.cbegin(); it != object.cend(); ++it) {
            if (!appendMember(it.key(), it.value(), first, json))
                return false;
            first = false;
        }
    } else if constexpr (std::is_same_v<Map, JTJsonOrderedObject>) {
        // Copied so that sorting never reorders the caller's list. stable_sort keeps members with
        // equal keys in their given order, and every duplicate is written.
        JTJsonOrderedObject members = object;
        if (m_sortKeys)
            std::stable_sort(members.begin(), members.end(),
                             [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
        for (const auto &[key, value] : std::as_const(members)) {
            if (!appendMember(key, value, first, json))
                return false;
            first = false;
        }
    } else {
        // A QVariantHash has no stable key order, so keys are sorted only when sortKeys is set.
        // compare works by UTF-16 code unit, so "B" sorts before "a".
        QStringList keys = object.keys();
        if (m_sortKeys)
            std::sort(keys.begin(), keys.end(),
                      [](const QString &a, const QString &b) { return a.compare(b) < 0; });
        for (const QString &key : std::as_const(keys)) {
            if (!appendMember(key, object.value(key), first, json))
                return false;
            first = false;
        }
    }
    // The closing brace is indented after leaveContainer, so it uses whatever depth that call
    // leaves in m_depth. With no members nothing is added, and an empty object stays {}.
    leaveContainer();
    if (m_humanReadable && !first)
        appendIndentation(json);
    json += QLatin1Char('}');
    return true;
}

// Each level adds its own error on the way out. For {"a":{"b":NaN}} the NaN error is added first,
// then one for key b, then one for key a.
bool JTJsonWriter::appendMember(const QString &key, const QVariant &value, bool first, QString &json)
{
    if (!first)
        json += QLatin1Char(',');
    if (m_humanReadable)
        appendIndentation(json);
    appendString(key, json);
    json += m_humanReadable ? QLatin1String(" : ") : QLatin1String(":");
    if (!appendValue(value, json)) {
        addErrorWithCode(Unsupported, QStringLiteral("Unsupported value for key %1 in object").arg(key));
        return false;
    }
    return true;
}

template<typename List>
bool JTJsonWriter::appendArray(const List &array, QString &json)
{
    if (!enterContainer())
        return false;
    json += QLatin1Char('[');
    bool first = true;
    // Each element is wrapped in a QVariant: a QVariantList element stays as it is, and a
    // QStringList element becomes a string variant. A failing element adds no error of its own,
    // unlike an object member.
    for (const auto &element : array) {
        if (!first)
            json += QLatin1Char(',');
        if (m_humanReadable)
            appendIndentation(json);
        if (!appendValue(QVariant(element), json))
            return false;
        first = false;
    }
    leaveContainer();
    if (m_humanReadable && !first)
        appendIndentation(json);
    json += QLatin1Char(']');
    return true;
}

void JTJsonWriter::appendIndentation(QString &json) const
{
    json += QLatin1Char('\n');
    json += QString(qsizetype(m_depth) * 2, QLatin1Char(' '));
}

void JTJsonWriter::appendString(const QString &string, QString &json) const
{
    json += QLatin1Char('"');
    if (!needsEscaping(string)) {
        json += string;
    } else {
        for (const QChar c : string) {
            switch (c.unicode()) {
            case '"':
                json += QLatin1String("\\\"");
                break;
            case '\\':
                json += QLatin1String("\\\\");
                break;
            case '\b':
                json += QLatin1String("\\b");
                break;
            case '\t':
                json += QLatin1String("\\t");
                break;
            case '\n':
                json += QLatin1String("\\n");
                break;
            case '\f':
                json += QLatin1String("\\f");
                break;
            case '\r':
                json += QLatin1String("\\r");
                break;
            default:
                if (c.unicode() < 32)
                    json += QString::asprintf("\\u%04x", unsigned(c.unicode()));
                else
                    json += c;
            }
        }
    }
    json += QLatin1Char('"');
}
