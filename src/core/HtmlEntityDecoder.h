#pragma once

#include <QString>

// Decodes HTML character references in feed titles and summaries: the four markup
// entities, the Latin-1 named entities and numeric references.
class HtmlEntityDecoder {
public:
    HtmlEntityDecoder() = delete;

    // One reference such as "&amp;" or "&#x1F600;": the character, or a null string.
    static QString decodeEntity(QStringView reference);
    // A copy of the text with every reference of at most 8 characters decoded.
    static QString decodeAll(const QString &text);
};
