#pragma once

#include <QString>

// The text between the end of the first case-insensitive occurrence of attribute (for
// example `src="`) inside the range and the next double quote inside the range; a null
// string when either is missing. The range is clipped to the string.
QString valueForAttribute(const QString &string, const QString &attribute, qsizetype location,
                          qsizetype length);
