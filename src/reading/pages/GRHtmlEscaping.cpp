/*
 * Builds escaped copies one character at a time. Font family escaping works on code points, so a
 * character outside the basic plane becomes one escape rather than two.
 */
#include "reading/pages/GRHtmlEscaping.h"

#include <QList>

QString GRHtmlEscaping::escapeHtml(const QString &text)
{
    QString escaped;
    // Escaped text is never shorter than its input, so an eighth extra is reserved for the
    // references.
    escaped.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\'':
            escaped += QLatin1String("&#39;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString GRHtmlEscaping::escapeCssFontFamily(const QString &family)
{
    QString escaped;
    const QList<uint> codePoints = family.toUcs4();
    for (const uint codePoint : codePoints) {
        const bool plain = (codePoint >= 'a' && codePoint <= 'z') || (codePoint >= 'A' && codePoint <= 'Z')
            || (codePoint >= '0' && codePoint <= '9') || codePoint == ' ' || codePoint == '-' || codePoint == '_'
            || codePoint == ',' || codePoint == '.';
        if (plain)
            escaped += QChar(char16_t(codePoint));
        else if (codePoint != 0) // a NUL has no escape in CSS
            escaped += QLatin1Char('\\') + QString::number(codePoint, 16) + QLatin1Char(' ');
    }
    return escaped;
}
