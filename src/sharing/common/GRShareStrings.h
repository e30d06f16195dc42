#pragma once

#include "platform/foundation/StringsTable.h"

#include <QString>

// The services' texts: the localised text of a key, else its English default, else the key.
inline QString shareText(const char *key, const char *english = nullptr)
{
    return foundation::localizedString(QString::fromLatin1(key), english ? QString::fromUtf8(english) : QString());
}
