/*
 * Decodes HTML character references: the four markup names, the Latin-1 names listed below, and
 * decimal or hexadecimal numeric forms. decodeEntity resolves one complete reference, trying the
 * name table first and the numeric form after. decodeAll scans a text for "&", looks a short way
 * ahead for ";", and hands each candidate to decodeEntity, copying unmatched text through
 * unchanged. The name table is built once on first use and only read afterwards.
 */
#include "core/HtmlEntityDecoder.h"

#include <QHash>

namespace {

// HTML 4.01 Latin-1 entities, U+00A0 to U+00FF in order.
constexpr const char *kLatin1Names[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};

// Built on the first call in a function-local static, which C++ initialises once even with
// concurrent callers; name index i maps to U+00A0 plus i, so "copy" at index 9 gives U+00A9.
const QHash<QString, char16_t> &namedEntities()
{
    static const QHash<QString, char16_t> table = [] {
        QHash<QString, char16_t> names{{"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}};
        for (int i = 0; i < 96; ++i)
            names.insert(QString::fromLatin1(kLatin1Names[i]), char16_t(0xA0 + i));
        return names;
    }();
    return table;
}

// The digits after "&#" (hexadecimal after an "x"), up to the first other character.
QString decodeNumeric(QStringView digits)
{
    int base = 10;
    // Only a lower-case "x" selects hexadecimal; "X41;" finds no decimal digit and decodes to
    // nothing.
    if (digits.startsWith(u'x')) {
        base = 16;
        digits = digits.mid(1);
    }
    qsizetype length = 0;
    const auto isDigit = [base](char16_t c) {
        return (c >= '0' && c <= '9')
            || (base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    };
    // The scan stops at the first non-digit, so the trailing ";" is left out. Example: "x41;"
    // reads "41" in base 16, giving U+0041, "A".
    while (length < digits.size() && isDigit(digits.at(length).unicode()))
        ++length;
    bool ok = false;
    const uint codePoint = digits.left(length).toUInt(&ok, base);
    // No digits, NUL, a lone surrogate or a value beyond Unicode is no character.
    if (!ok || codePoint == 0 || codePoint > 0x10FFFF || QChar::isSurrogate(codePoint))
        return {};
    const char32_t c = codePoint;
    // fromUcs4 yields a surrogate pair for code points above U+FFFF.
    return QString::fromUcs4(&c, 1);
}

} // namespace

QString HtmlEntityDecoder::decodeEntity(QStringView reference)
{
    if (reference.size() >= 3 && reference.startsWith(u'&') && reference.endsWith(u';')) {
        const QStringView name = reference.mid(1, reference.size() - 2);
        const auto it = namedEntities().constFind(name.toString());
        if (it != namedEntities().cend())
            return QString(QChar(*it));
    }
    // Tried when the name lookup fails; no ";" is needed here because the digit scan stops at the
    // first other character.
    if (reference.size() >= 3 && reference.at(1) == u'#')
        return decodeNumeric(reference.mid(2));
    return {};
}

QString HtmlEntityDecoder::decodeAll(const QString &text)
{
    if (text.isNull())
        return {};
    // Replacements are written to a new string as the scan goes, so it stays linear.
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype amp = text.indexOf(u'&', from);
        if (amp < 0)
            break;
        // Looks for ";" only in the seven characters after "&", so a reference is tried only when
        // its body is at most six characters long.
        const qsizetype semicolon = QStringView(text).mid(amp + 1, 7).indexOf(u';');
        if (semicolon < 0) {
            from = amp + 1;
            continue;
        }
        // Example: in "a&amp;b", "&" is at 1 and ";" at 3 of the lookahead, so length 5 covers
        // "&amp;", which becomes "&", and copying resumes at 6.
        const qsizetype length = semicolon + 2;
        const QString decoded = decodeEntity(QStringView(text).mid(amp, length));
        if (!decoded.isNull()) {
            out += QStringView(text).mid(copied, amp - copied);
            out += decoded;
            copied = amp + length;
        }
        // An unknown reference stays in the text: copied does not move, so it goes out with the
        // next copied stretch.
        from = amp + length;
    }
    out += QStringView(text).mid(copied);
    return out;
}
