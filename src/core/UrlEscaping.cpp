/*
 * Percent-encodes and decodes URL text through UTF-8. The two encoders share one code-point walker
 * and differ only in the predicate that decides which characters stay literal. Each escaped code
 * point becomes one upper-case %XX per UTF-8 byte. The decoder gathers escaped bytes so that
 * multi-byte sequences rejoin, and it copies escapes of URL punctuation unchanged.
 */
#include "core/UrlEscaping.h"

#include <QByteArray>

namespace {

// URL punctuation that urlEncode escapes although a URL may hold it, and that urlDecode
// keeps escaped.
const QString kPunctuation = QStringLiteral("!@$&*()_+-=,./?;':");
// Punctuation a URL may hold unescaped.
const QString kUrlLegal = QStringLiteral("-_.!~*'();/?:@&=+$,");

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isAsciiAlphanumeric(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void appendEscaped(QString &out, char32_t c)
{
    // One code point may give several bytes: "é" (U+00E9) is C3 A9 in UTF-8 and appends "%C3%A9".
    const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        out += QLatin1Char('%');
        out += QLatin1Char(kHexDigits[b >> 4]);
        out += QLatin1Char(kHexDigits[b & 0xF]);
    }
}

// Walks the string by code point; keep(c) decides which stay as they are.
template<typename Keep>
QString escape(const QString &string, Keep keep)
{
    if (string.isNull())
        return {};
    QString out;
    out.reserve(string.size() * 3 / 2);
    const qsizetype n = string.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = string.at(i);
        // Only a well-formed surrogate pair is joined. The predicate then judges the whole code
        // point, and a kept pair is copied as both UTF-16 units.
        if (c.isHighSurrogate() && i + 1 < n && string.at(i + 1).isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(c, string.at(i + 1));
            if (keep(point))
                out += string.mid(i, 2);
            else
                appendEscaped(out, point);
            ++i;
        } else if (keep(c.unicode())) {
            out += c;
        } else {
            appendEscaped(out, c.unicode());
        }
    }
    return out;
}

bool contains(const QString &set, char32_t c)
{
    // Sets are matched one UTF-16 unit at a time, so code points above U+FFFF are never in a set.
    return c <= 0xFFFF && set.contains(QChar(static_cast<char16_t>(c)));
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QString UrlEscaping::urlEncode(const QString &string, const QString &leaveUnescaped)
{
    return escape(string, [&](char32_t c) {
        // Anything the caller lists stays literal in addition to the ASCII letters, digits and
        // "~".
        return isAsciiAlphanumeric(c) || c == '~' || contains(leaveUnescaped, c);
    });
}

QString UrlEscaping::webParamEncode(const QString &string)
{
    static const QString alsoEscaped = QStringLiteral("&, +");
    return escape(string, [](char32_t c) {
        // Space is not in kUrlLegal, so it is escaped anyway. "&", "," and "+" are taken out of
        // the legal set, so "a b&c" becomes "a%20b%26c".
        return isAsciiAlphanumeric(c) || (contains(kUrlLegal, c) && !contains(alsoEscaped, c));
    });
}

QString UrlEscaping::urlDecode(const QString &string)
{
    if (string.isNull())
        return {};
    // Decoded bytes gather here until the next literal character, so that multi-byte
    // UTF-8 sequences written as several escapes become one character.
    QString out;
    QByteArray pending;
    const auto flush = [&] {
        out += QString::fromUtf8(pending);
        pending.clear();
    };
    const qsizetype n = string.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = string.at(i);
        // Both hex digits must follow the "%". A "%" near the end, or one with a non-hex digit, is
        // copied as a literal character.
        if (c == QLatin1Char('%') && i + 2 < n) {
            const int high = hexValue(string.at(i + 1));
            const int low = hexValue(string.at(i + 2));
            if (high >= 0 && low >= 0) {
                const char byte = static_cast<char>(high * 16 + low);
                // An escape of URL punctuation is kept as written: "%2F" stays "%2F", while "%41"
                // becomes "A".
                if (kPunctuation.contains(QLatin1Char(byte))) {
                    flush();
                    out += string.mid(i, 3);
                } else {
                    pending += byte;
                }
                i += 2;
                continue;
            }
        }
        // Pending bytes are decoded before a literal character is appended, so the output stays in
        // order.
        flush();
        out += c;
    }
    flush();
    return out;
}
