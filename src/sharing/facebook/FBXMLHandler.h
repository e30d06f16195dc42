#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// Turns a REST reply into values: an element with children becomes a dictionary keyed by child
// name, an element with text a string, an empty element the null value, and an element marked
// list="true" an array whose text-only children are one-entry dictionaries. Replies come from the
// network, so document type declarations (and with them every entity of their own) are refused
// and nesting is bounded.
class FBXMLHandler {
public:
    static constexpr int MaximumDepth = 64;
    static inline const QString ErrorDomain = QStringLiteral("FBXMLHandler");

    struct Result {
        QString rootName;
        QVariant rootObject;
        foundation::Error parseError; // null when the reply parsed
    };

    static Result parse(const QByteArray &data);
};
