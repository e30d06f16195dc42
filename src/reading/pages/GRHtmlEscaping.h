#pragma once

#include <QString>

// Feed text on its way into a page: as HTML text or attribute value, and as a font family in
// a style sheet, so that no feed text can end an element, an attribute or a rule.
class GRHtmlEscaping {
public:
    // "&", "<", ">", '"' and "'" as character references.
    static QString escapeHtml(const QString &text);
    // Letters and digits of ASCII, space, "-", "_", "," and "." as they are; every other
    // character as a CSS escape ("\3c "), so the family cannot leave its declaration.
    static QString escapeCssFontFamily(const QString &family);
};
