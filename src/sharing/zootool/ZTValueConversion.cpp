/*
 * Reads and writes the string-keyed values of Zootool records. Readers turn missing keys into null
 * or empty results and render numbers as locale-independent text; writers leave out null, empty or
 * invalid values, so absent fields stay absent.
 */
#include "sharing/zootool/ZTValueConversion.h"

#include "platform/foundation/Value.h"

#include <QLocale>
#include <cmath>

namespace ZTValueConversion {

QString text(const QVariantMap &dictionary, const QString &key)
{
    const auto value = dictionary.constFind(key);
    if (value == dictionary.cend())
        return {};
    // Numbers in their shortest decimal form ("12", not "12.0"), whatever the locale.
    if (value->typeId() == QMetaType::Double)
        return QLocale::c().toString(value->toDouble(), 'g', QLocale::FloatingPointShortest);
    const QString text = value->toString();
    // A present key whose value has no string form gives an empty, not null, string, so putText
    // still writes it back.
    return text.isNull() ? QStringLiteral("") : text;
}

std::optional<double> number(const QVariantMap &dictionary, const QString &key)
{
    const QString value = text(dictionary, key);
    bool ok = false;
    // Trimming lets " 12 " parse; an absent key gives a null string, which fails and yields no
    // number, and infinite or NaN results are refused.
    const double parsed = QLocale::c().toDouble(value.trimmed(), &ok);
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

QUrl url(const QVariantMap &dictionary, const QString &key)
{
    const QString value = text(dictionary, key);
    if (value.isEmpty())
        return {};
    // Text that strict parsing rejects reads as an empty URL.
    const QUrl url(value, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QDateTime date(const QVariantMap &dictionary, const QString &key)
{
    // A time past what a date holds counts as no number, as a missing value does.
    return foundation::dateFromMSecsSinceEpoch(number(dictionary, key).value_or(0) * 1000)
        .value_or(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

void putText(QVariantMap &dictionary, const QString &key, const QString &value)
{
    if (!value.isNull())
        dictionary.insert(key, value);
}

void putNumber(QVariantMap &dictionary, const QString &key, const std::optional<double> &value)
{
    if (value)
        dictionary.insert(key, QLocale::c().toString(*value, 'g', QLocale::FloatingPointShortest));
}

void putUrl(QVariantMap &dictionary, const QString &key, const QUrl &value)
{
    if (!value.isEmpty())
        dictionary.insert(key, value.toString(QUrl::FullyEncoded));
}

void putDate(QVariantMap &dictionary, const QString &key, const QDateTime &value)
{
    if (value.isValid())
        dictionary.insert(key, QString::number(std::floor(double(value.toMSecsSinceEpoch()) / 1000), 'f', 0));
}

void putRaw(QVariantMap &dictionary, const QString &key, const QVariant &value)
{
    if (value.isValid())
        dictionary.insert(key, value);
}

} // namespace ZTValueConversion
