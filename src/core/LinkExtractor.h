#pragma once

#include <QStringList>

// Finds the web links written in plain text (shared items, mail bodies).
class LinkExtractor {
public:
    LinkExtractor() = delete;

    // The links beginning with "http://", "https://", "ftp://" or "www.", in text order,
    // without the punctuation around them; empty when there are none.
    static QStringList linksInText(const QString &text);
};
