#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// One-call parse with a new parser: the object or array, or an invalid QVariant after
// logging the error trace.
QVariant JSONValue(const QString &text);
QVariant JSONValue(const QByteArray &utf8);
