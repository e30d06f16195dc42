#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>

// How the Zootool records read their values from a JSON object, where a value may be text or a
// number, and write them back. Numbers are read and written in the C locale, whatever the user's.
namespace ZTValueConversion {

// The value's text form; a null string when the key is missing.
QString text(const QVariantMap &dictionary, const QString &key);
// The text form read as a decimal number; nothing when missing or not wholly a number.
std::optional<double> number(const QVariantMap &dictionary, const QString &key);
// An address made from the text form; empty when missing or not a valid address.
QUrl url(const QVariantMap &dictionary, const QString &key);
// Seconds since 1970 (UTC) read as a number; a missing value, or one past what a date holds,
// counts as 0.
QDateTime date(const QVariantMap &dictionary, const QString &key);

// Each writes its key only for a value that is set: texts as they are, numbers in decimal,
// addresses in full, dates as whole seconds since 1970.
void putText(QVariantMap &dictionary, const QString &key, const QString &value);
void putNumber(QVariantMap &dictionary, const QString &key, const std::optional<double> &value);
void putUrl(QVariantMap &dictionary, const QString &key, const QUrl &value);
void putDate(QVariantMap &dictionary, const QString &key, const QDateTime &value);
void putRaw(QVariantMap &dictionary, const QString &key, const QVariant &value);

} // namespace ZTValueConversion
