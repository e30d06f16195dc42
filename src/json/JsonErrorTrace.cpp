/*
 * Formats an error trace as one parenthesised block with an indented "domain code: description"
 * line per error, joined by commas and newlines.
 */
#include "json/JsonErrorTrace.h"

#include <QStringList>

QString describeJsonErrorTrace(const QList<foundation::Error> &trace)
{
    QStringList lines;
    for (const foundation::Error &error : trace)
        lines << QStringLiteral("    %1 %2: %3").arg(error.domain()).arg(error.code()).arg(error.description());
    return QStringLiteral("(\n%1\n)").arg(lines.join(QStringLiteral(",\n")));
}
