#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

// Readable Qt values in test failures (GoogleTest finds these by argument lookup).
inline void PrintTo(const QString &value, std::ostream *stream)
{
    *stream << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QByteArray &value, std::ostream *stream)
{
    *stream << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList &value, std::ostream *stream)
{
    *stream << "(\"" << value.join(QStringLiteral("\", \"")).toStdString() << "\")";
}
