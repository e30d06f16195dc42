/*
 * Extracts the value of an attribute such as `src="` from a range of a string; the search and the
 * closing quote both have to fall inside the range, after it is clipped.
 */
#include "core/StringAdditions.h"

#include <algorithm>

QString valueForAttribute(const QString &string, const QString &attribute, qsizetype location,
                          qsizetype length)
{
    const qsizetype begin = std::clamp<qsizetype>(location, 0, string.size());
    // A negative length counts as zero and end never falls before begin. For example, location 8
    // with length 5 on a 10-character string covers characters 8 and 9 only.
    const qsizetype end = std::clamp<qsizetype>(location + std::max<qsizetype>(length, 0), begin, string.size());
    const QStringView range = QStringView(string).mid(begin, end - begin);
    const qsizetype found = range.indexOf(attribute, 0, Qt::CaseInsensitive);
    if (found < 0 || attribute.isEmpty())
        return {};
    const qsizetype valueStart = found + attribute.size();
    const qsizetype quote = range.indexOf(u'"', valueStart);
    if (quote < 0)
        return {};
    return range.mid(valueStart, quote - valueStart).toString();
}
