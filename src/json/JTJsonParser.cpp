/*
 * Reads JSON by recursive descent over a UTF-8 byte range. The public entry points clear the
 * trace, reject null input and call parse. parse sets the cursor, scans one value, and then checks
 * for trailing text and a container at the top level. Each scan function advances m_c on success;
 * on failure it adds an error and returns false, and callers often stack their own error on top,
 * so the trace reads innermost first. Strings without escapes are decoded straight from the input,
 * and the others are assembled in m_buffer.
 */
#include "json/JTJsonParser.h"

#include "platform/foundation/DecimalNumber.h"

#include <QVariantList>
#include <QVariantMap>
#include <array>
#include <cstring>

namespace {

// Bytes that end a plain run inside a string: the closing quote, the backslash and the
// control bytes, which are not allowed raw.
constexpr std::array<bool, 256> makeStringStops()
{
    // Bytes from 0x80 upward are not stops, so multi-byte UTF-8 passes through the run and is
    // decoded later by QString::fromUtf8.
    std::array<bool, 256> stops{};
    for (int b = 0; b < 32; ++b)
        stops[b] = true;
    stops['"'] = true;
    stops['\\'] = true;
    return stops;
}
constexpr std::array<bool, 256> kStringStops = makeStringStops();

// The C locale's white space.
constexpr bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Encodes one code point as 1 to 4 UTF-8 bytes: U+00E9 gives C3 A9, and U+1F600 gives F0 9F 98 80.
// Surrogate halves never reach it, since scanUnicodeChar joins or rejects them.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// This is 2^63, one more than qint64's maximum: a smaller magnitude fits either way, and exactly
// 2^63 fits only when negative.
constexpr quint64 kMaxMagnitude = quint64(1) << 63; // of a negative 64-bit integer

} // namespace

QVariant JTJsonParser::objectWithString(const QString &text)
{
    clearErrorTrace();
    // Only a null QString counts as no input. An empty one is parsed and fails with "Unexpected
    // end of string".
    if (text.isNull()) {
        addErrorWithCode(NoInput, QStringLiteral("Input was 'nil'"));
        return {};
    }
    const QByteArray utf8 = text.toUtf8();
    return parse(utf8.constData(), utf8.constData() + utf8.size());
}

QVariant JTJsonParser::objectWithString(const QString &text, foundation::Error *error)
{
    // Wraps the overload that fills only the trace, and copies the outermost error out only when
    // parsing fails.
    QVariant result = objectWithString(text);
    if (!result.isValid())
        reportLastError(error);
    return result;
}

QVariant JTJsonParser::objectWithUtf8(const QByteArray &utf8)
{
    clearErrorTrace();
    if (utf8.isNull()) {
        addErrorWithCode(NoInput, QStringLiteral("Input was 'nil'"));
        return {};
    }
    return parse(utf8.constData(), utf8.constData() + utf8.size());
}

QVariant JTJsonParser::objectWithUtf8(const QByteArray &utf8, foundation::Error *error)
{
    QVariant result = objectWithUtf8(utf8);
    if (!result.isValid())
        reportLastError(error);
    return result;
}

QVariant JTJsonParser::parse(const char *begin, const char *end)
{
    // The text ends at its first zero byte.
    if (const void *zero = std::memchr(begin, 0, end - begin))
        end = static_cast<const char *>(zero);
    // The cursor fields hold the state of the current parse, so one parser runs one parse at a
    // time.
    m_c = begin;
    m_end = end;
    // A failed scan leaves containers unclosed, so the depth is reset rather than carried over
    // from an earlier call.
    m_depth = 0;

    QVariant value;
    // scanValue also accepts scalars, so the top-level check below can tell a valid fragment apart
    // from broken text.
    if (!scanValue(value))
        return {};
    skipWhitespace();
    if (!atEnd()) {
        addErrorWithCode(Garbage, QStringLiteral("Garbage after JSON"));
        return {};
    }
    const int type = value.typeId();
    // "42" or "\"a\"" scans fine but is rejected here with NotContainer.
    if (type != QMetaType::QVariantMap && type != QMetaType::QVariantList) {
        addErrorWithCode(NotContainer, QStringLiteral("Valid fragment, but not JSON"));
        return {};
    }
    return value;
}

void JTJsonParser::skipWhitespace()
{
    while (m_c < m_end && isSpace(*m_c))
        ++m_c;
}

bool JTJsonParser::scanValue(QVariant &value)
{
    skipWhitespace();
    if (atEnd()) {
        addErrorWithCode(UnexpectedEnd, QStringLiteral("Unexpected end of string"));
        return false;
    }
    // The first byte alone picks the kind of value; a leading "+" gets its own message before the
    // general fallback.
    switch (*m_c) {
    case '[':
        return scanArray(value);
    case '{':
        return scanObject(value);
    case '"': {
        QString string;
        if (!scanString(string))
            return false;
        value = std::move(string);
        return true;
    }
    case 'n':
        if (!scanLiteral("ull", 3, "Expected 'null'"))
            return false;
        // JSON null becomes a QVariant holding nullptr, which is distinct from the invalid
        // QVariant that signals failure.
        value = QVariant::fromValue(nullptr);
        return true;
    case 't':
        if (!scanLiteral("rue", 3, "Expected 'true'"))
            return false;
        value = true;
        return true;
    case 'f':
        if (!scanLiteral("alse", 4, "Expected 'false'"))
            return false;
        value = false;
        return true;
    case '+':
        addErrorWithCode(BadNumber, QStringLiteral("Leading + disallowed in number"));
        return false;
    default:
        if (*m_c == '-' || isDigit(*m_c))
            return scanNumber(value);
        addErrorWithCode(UnexpectedText, QStringLiteral("Unrecognised leading character"));
        return false;
    }
}

bool JTJsonParser::scanLiteral(const char *rest, qsizetype length, const char *message)
{
    // The first letter has already been matched. "m_end - m_c > length" ensures the rest fits, so
    // "nul" at the end fails with "Expected 'null'". The byte after the literal is not checked; in
    // "nullx" the "x" fails later as garbage or unexpected text.
    if (m_end - m_c > length && std::memcmp(m_c + 1, rest, length) == 0) {
        m_c += length + 1;
        return true;
    }
    addErrorWithCode(UnexpectedText, QString::fromLatin1(message));
    return false;
}

bool JTJsonParser::scanArray(QVariant &value)
{
    if (!enterContainer())
        return false;
    // Steps over the "[" that scanValue dispatched on.
    ++m_c;
    QVariantList array;
    array.reserve(8);
    for (;;) {
        if (atEnd()) {
            addErrorWithCode(UnexpectedEnd, QStringLiteral("End of input while parsing array"));
            return false;
        }
        skipWhitespace();
        if (!atEnd() && *m_c == ']') {
            ++m_c;
            leaveContainer();
            value = std::move(array);
            return true;
        }
        QVariant element;
        if (!scanValue(element)) {
            // This is stacked on top of the inner error, so the trace shows both the cause and the
            // array context.
            addErrorWithCode(UnexpectedText, QStringLiteral("Expected value while parsing array"));
            return false;
        }
        array.append(std::move(element));
        skipWhitespace();
        // After a comma, a "]" that follows at once is reported as TrailingComma rather than as a
        // missing value.
        if (!atEnd() && *m_c == ',') {
            ++m_c;
            skipWhitespace();
            if (!atEnd() && *m_c == ']') {
                addErrorWithCode(TrailingComma, QStringLiteral("Trailing comma disallowed in array"));
                return false;
            }
        }
    }
}

bool JTJsonParser::scanObject(QVariant &value)
{
    if (!enterContainer())
        return false;
    ++m_c;
    QVariantMap object;
    for (;;) {
        if (atEnd()) {
            addErrorWithCode(UnexpectedEnd, QStringLiteral("End of input while parsing object"));
            return false;
        }
        skipWhitespace();
        if (!atEnd() && *m_c == '}') {
            ++m_c;
            leaveContainer();
            value = std::move(object);
            return true;
        }
        QString key;
        // The key must start with a quote; scanString is reached only then, because it assumes m_c
        // is on the opening quote.
        if (atEnd() || *m_c != '"' || !scanString(key)) {
            addErrorWithCode(UnexpectedText, QStringLiteral("Object key string expected"));
            return false;
        }
        skipWhitespace();
        if (atEnd() || *m_c != ':') {
            addErrorWithCode(UnexpectedText, QStringLiteral("Expected ':' separating key and value"));
            return false;
        }
        ++m_c;
        QVariant member;
        if (!scanValue(member)) {
            // The key is appended to the message, so a failure names which member was bad.
            addErrorWithCode(UnexpectedText, QStringLiteral("Object value expected for key: ") + key);
            return false;
        }
        object.insert(key, member); // a repeated key keeps the last value
        skipWhitespace();
        if (!atEnd() && *m_c == ',') {
            ++m_c;
            skipWhitespace();
            if (!atEnd() && *m_c == '}') {
                addErrorWithCode(TrailingComma, QStringLiteral("Trailing comma disallowed in object"));
                return false;
            }
        }
    }
}

bool JTJsonParser::scanString(QString &string)
{
    // Fast path: a string with no escape and no control byte is decoded in one step from the
    // input, and m_buffer is never touched.
    ++m_c; // the opening quote
    const char *run = m_c;
    while (m_c < m_end && !kStringStops[static_cast<unsigned char>(*m_c)])
        ++m_c;
    if (m_c < m_end && *m_c == '"') {
        string = QString::fromUtf8(run, m_c - run);
        ++m_c;
        return true;
    }
    // On a backslash, a control byte or the end of input, the run read so far seeds m_buffer, and
    // the slow path resumes at the stop byte.
    m_buffer.assign(run, m_c);
    return scanRestOfString(string);
}

bool JTJsonParser::scanRestOfString(QString &string)
{
    for (;;) {
        const char *run = m_c;
        while (m_c < m_end && !kStringStops[static_cast<unsigned char>(*m_c)])
            ++m_c;
        m_buffer.append(run, m_c);
        if (atEnd()) {
            addErrorWithCode(UnexpectedEnd, QStringLiteral("Unexpected EOF while parsing string"));
            return false;
        }
        // c is the stop byte and m_c has moved past it; only the quote, a backslash or a control
        // byte can arrive here.
        const char c = *m_c++;
        if (c == '"') {
            string = QString::fromUtf8(m_buffer.data(), qsizetype(m_buffer.size()));
            return true;
        }
        if (c != '\\') {
            // Any other stop is a raw byte below 0x20, for example a literal newline inside the
            // quotes.
            addErrorWithCode(ControlCharacter,
                             QString::asprintf("Unescaped control character '0x%x'", unsigned(c)));
            return false;
        }
        if (atEnd()) {
            addErrorWithCode(UnexpectedEnd, QStringLiteral("Unexpected EOF while parsing string"));
            return false;
        }
        const char escaped = *m_c++;
        switch (escaped) {
        case '"':
        case '\\':
        case '/':
            m_buffer += escaped;
            break;
        case 'b':
            m_buffer += '\b';
            break;
        case 'f':
            m_buffer += '\f';
            break;
        case 'n':
            m_buffer += '\n';
            break;
        case 'r':
            m_buffer += '\r';
            break;
        case 't':
            m_buffer += '\t';
            break;
        case 'u': {
            char32_t codePoint = 0;
            if (!scanUnicodeChar(codePoint)) {
                addErrorWithCode(BadUnicode, QStringLiteral("Broken unicode character"));
                return false;
            }
            appendUtf8(m_buffer, codePoint);
            break;
        }
        default:
            addErrorWithCode(IllegalEscape, QString::asprintf("Illegal escape sequence '0x%x'",
                                                              unsigned(static_cast<unsigned char>(escaped))));
            return false;
        }
    }
}

bool JTJsonParser::scanHexQuad(char32_t &quad)
{
    quad = 0;
    for (int i = 0; i < 4; ++i) {
        // The end of input counts as a missing digit, so the cursor never reads past m_end.
        const int digit = atEnd() ? -1 : hexValue(*m_c);
        if (digit < 0) {
            addErrorWithCode(BadUnicode, QStringLiteral("Missing hex digit in quad"));
            return false;
        }
        // Four digits build the value: "00e9" gives 0xE9.
        quad = quad * 16 + char32_t(digit);
        ++m_c;
    }
    return true;
}

bool JTJsonParser::scanUnicodeChar(char32_t &codePoint)
{
    char32_t high = 0;
    if (!scanHexQuad(high)) {
        addErrorWithCode(BadUnicode, QStringLiteral("Missing hex quad"));
        return false;
    }
    // A low surrogate with no high one before it cannot stand alone.
    if (high >= 0xDC00 && high <= 0xDFFF) {
        addErrorWithCode(BadUnicode, QStringLiteral("Invalid high character in surrogate pair"));
        return false;
    }
    // Values outside D800–DBFF are whole code points, returned as they are.
    if (high < 0xD800 || high > 0xDBFF) {
        codePoint = high;
        return true;
    }
    char32_t low = 0;
    if (m_end - m_c < 2 || m_c[0] != '\\' || m_c[1] != 'u' || (m_c += 2, !scanHexQuad(low))) {
        addErrorWithCode(BadUnicode, QStringLiteral("Missing low character in surrogate pair"));
        return false;
    }
    if (low < 0xDC00 || low > 0xDFFF) {
        addErrorWithCode(BadUnicode, QStringLiteral("Invalid low surrogate char"));
        return false;
    }
    codePoint = 0x10000 + (high - 0xD800) * 0x400 + (low - 0xDC00);
    return true;
}

bool JTJsonParser::scanNumber(QVariant &value)
{
    const char *start = m_c;
    const bool negative = *m_c == '-';
    if (negative)
        ++m_c;
    const char *digits = m_c;
    // A leading zero must stand alone: "0" and "-0.5" pass, while "01" is rejected.
    if (!atEnd() && *m_c == '0') {
        ++m_c;
        if (!atEnd() && isDigit(*m_c)) {
            addErrorWithCode(BadNumber, QStringLiteral("Leading 0 disallowed in number"));
            return false;
        }
    } else if (!atEnd() && isDigit(*m_c)) {
        while (!atEnd() && isDigit(*m_c))
            ++m_c;
    } else {
        addErrorWithCode(BadNumber, QStringLiteral("No digits after initial minus"));
        return false;
    }
    // The sign and the integer digits are known at this point; a fraction or an exponent below
    // turns the number into a decimal.
    const char *digitsEnd = m_c;

    bool integer = true;
    if (!atEnd() && *m_c == '.') {
        integer = false;
        ++m_c;
        if (atEnd() || !isDigit(*m_c)) {
            addErrorWithCode(BadNumber, QStringLiteral("No digits after decimal point"));
            return false;
        }
        while (!atEnd() && isDigit(*m_c))
            ++m_c;
    }
    if (!atEnd() && (*m_c == 'e' || *m_c == 'E')) {
        integer = false;
        ++m_c;
        if (!atEnd() && (*m_c == '+' || *m_c == '-'))
            ++m_c;
        if (atEnd() || !isDigit(*m_c)) {
            addErrorWithCode(BadNumber, QStringLiteral("No digits after exponent"));
            return false;
        }
        while (!atEnd() && isDigit(*m_c))
            ++m_c;
    }

    // Plain integers keep all 64 bits; 19 digits cannot overflow the accumulator.
    if (integer && digitsEnd - digits <= 19) {
        quint64 magnitude = 0;
        for (const char *d = digits; d < digitsEnd; ++d)
            magnitude = magnitude * 10 + quint64(*d - '0');
        // -9223372036854775808 has magnitude 2^63 and passes only because it is negative.
        // 9223372036854775808 falls through to DecimalNumber.
        if (magnitude < kMaxMagnitude || (negative && magnitude == kMaxMagnitude)) {
            // "0 - magnitude" is computed unsigned, modulo 2^64, and its conversion to qint64
            // yields the negative value, including qint64's minimum.
            value = negative ? qint64(0 - magnitude) : qint64(magnitude);
            return true;
        }
    }

    // The whole scanned text is handed over, sign included, such as "1.5e3" or a 20-digit integer,
    // so the decimal keeps every digit.
    const std::optional<foundation::DecimalNumber> decimal =
        foundation::DecimalNumber::fromJsonText(QByteArrayView(start, m_c - start));
    if (!decimal) {
        addErrorWithCode(BadNumber, QStringLiteral("Failed creating decimal instance"));
        return false;
    }
    // The decimal is wrapped as a custom QVariant type, so readers must check for it besides
    // qint64.
    value = QVariant::fromValue(*decimal);
    return true;
}
