/*
 * Gives the test framework's value printer readable forms of Qt strings, byte arrays, string lists
 * and floating-point geometry, so failed assertions show contents.
 */
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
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

// A list of a and b prints as ("a", "b"); an empty list prints as ("").
inline void PrintTo(const QStringList &value, std::ostream *stream)
{
    *stream << "(\"" << value.join(QStringLiteral("\", \"")).toStdString() << "\")";
}

inline void PrintTo(const QPointF &value, std::ostream *stream)
{
    *stream << '(' << value.x() << ", " << value.y() << ')';
}

inline void PrintTo(const QSizeF &value, std::ostream *stream)
{
    *stream << value.width() << " x " << value.height();
}

inline void PrintTo(const QRectF &value, std::ostream *stream)
{
    *stream << '(' << value.x() << ", " << value.y() << ", " << value.width() << " x " << value.height() << ')';
}
