#include "platform/foundation/DecimalNumber.h"

#include <charconv>
#include <limits>
#include <mutex>

namespace foundation {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Any exponent past this is out of range whatever the digits; reading stops growing it.
constexpr int kExponentCeiling = 100000;

} // namespace

DecimalNumber::DecimalNumber(QByteArray digits, int exponent, bool negative)
    : m_digits(std::move(digits)), m_exponent(exponent), m_negative(negative)
{
}

void DecimalNumber::registerConversions()
{
    // call_once runs the registration once per process even when several threads parse at once;
    // every later call only checks the flag.
    static std::once_flag once;
    std::call_once(once, [] {
        QMetaType::registerConverter<DecimalNumber, double>(&DecimalNumber::toDouble);
        QMetaType::registerConverter<DecimalNumber, QString>(&DecimalNumber::toString);
        QMetaType::registerConverter<DecimalNumber, qlonglong>(&DecimalNumber::toLongLong);
        QMetaType::registerConverter<DecimalNumber, int>([](const DecimalNumber &number) {
            const qint64 integral = number.toLongLong();
            using Limits = std::numeric_limits<int>;
            // Integral parts outside int become 0, like toLongLong's own out-of-range result,
            // instead of wrapping.
            return integral >= Limits::min() && integral <= Limits::max() ? int(integral) : 0;
        });
        QMetaType::registerConverter<DecimalNumber, bool>([](const DecimalNumber &number) { return !number.isZero(); });
    });
}

std::optional<DecimalNumber> DecimalNumber::fromJsonText(QByteArrayView text)
{
    registerConversions();
    const char *c = text.begin();
    const char *end = text.end();
    // Only '-' is taken as a sign; a leading '+' is not a digit, so it fails the integer check
    // below.
    const bool negative = c < end && *c == '-';
    if (negative)
        ++c;
    QByteArray digits;
    int fractionDigits = 0;
    const char *integerStart = c;
    while (c < end && isDigit(*c))
        digits.append(*c++);
    // At least one integer digit is required, so ".5", "-" and "" are rejected.
    if (c == integerStart)
        return std::nullopt;
    if (c < end && *c == '.') {
        const char *fractionStart = ++c;
        while (c < end && isDigit(*c))
            digits.append(*c++);
        // A point must be followed by a digit: "1." is rejected.
        if (c == fractionStart)
            return std::nullopt;
        // Fraction digits stay in `digits` and are paid for by lowering the exponent below.
        fractionDigits = int(c - fractionStart);
    }
    int exponent = 0;
    if (c < end && (*c == 'e' || *c == 'E')) {
        ++c;
        const bool negativeExponent = c < end && *c == '-';
        if (c < end && (*c == '-' || *c == '+'))
            ++c;
        const char *exponentStart = c;
        for (; c < end && isDigit(*c); ++c)
            exponent = std::min(exponent * 10 + (*c - '0'), kExponentCeiling);
        if (c == exponentStart)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (c != end)
        return std::nullopt;
    // Example: "-12.50e3" gives digits "1250" and exponent 3 - 2 = 1; the zero stripping below
    // makes it "125" with exponent 2, i.e. -12500.
    exponent -= fractionDigits;

    qsizetype leadingZeros = 0;
    while (leadingZeros < digits.size() && digits.at(leadingZeros) == '0')
        ++leadingZeros;
    // Leading zeros carry no value; "007" becomes "7" with the exponent unchanged.
    digits.remove(0, leadingZeros);
    // Only zeros, as in "0.000" or "-0", leave no digits and give zero without a sign.
    if (digits.isEmpty())
        return DecimalNumber();
    // Half up on the 39th digit; dropped digits raise the exponent. With 40 nines the carry zeroes
    // all 38 kept digits and prepends '1', and the trailing-zero loop then leaves "1" with the
    // exponent raised by 40.
    if (digits.size() > MaximumDigits) {
        const bool roundUp = digits.at(MaximumDigits) >= '5';
        exponent += int(digits.size() - MaximumDigits);
        digits.truncate(MaximumDigits);
        qsizetype i = digits.size() - 1;
        for (; roundUp && i >= 0 && digits.at(i) == '9'; --i)
            digits[i] = '0';
        if (roundUp && i >= 0)
            digits[i] = char(digits.at(i) + 1);
        else if (roundUp)
            digits.prepend('1'); // all nines: carried into a new first digit
    }
    // Moving trailing zeros into the exponent keeps the last digit non-zero, so equal numbers have
    // equal members and the defaulted operator== is correct.
    while (digits.endsWith('0')) {
        digits.chop(1);
        ++exponent;
    }
    // Where the power of ten alone is too large, zeros after the digits make up the difference.
    if (exponent < MinimumExponent || exponent + digits.size() > MaximumExponent + MaximumDigits)
        return std::nullopt;
    // Example: "1e130" gives digits "1", exponent 130; 130 + 1 = 131 is within 127 + 38 = 165, so
    // it is kept.
    return DecimalNumber(std::move(digits), exponent, negative);
}

QString DecimalNumber::toString() const
{
    if (isZero())
        return QStringLiteral("0");
    QByteArray text = m_negative ? QByteArray("-") : QByteArray();
    // Zeros are appended for a non-negative exponent: digits "125", exponent 2 gives "12500".
    if (m_exponent >= 0) {
        text += m_digits + QByteArray(m_exponent, '0');
    } else {
        // point is the count of digits before the decimal point: "125" with exponent -1 gives
        // point 2 and "12.5"; "1" with exponent -4 gives point -3 and "0.0001".
        const qsizetype point = m_digits.size() + m_exponent;
        if (point > 0)
            text += m_digits.left(point) + '.' + m_digits.mid(point);
        else
            text += "0." + QByteArray(-point, '0') + m_digits;
    }
    return QString::fromLatin1(text);
}

double DecimalNumber::toDouble() const
{
    if (isZero())
        return 0.0;
    // The digits are handed to from_chars as one scientific text such as "-125e2", so the
    // conversion to double happens in a single step.
    const QByteArray text = (m_negative ? "-" : "") + m_digits + 'e' + QByteArray::number(m_exponent);
    double number = 0.0;
    std::from_chars(text.constData(), text.constData() + text.size(), number);
    return number;
}

qint64 DecimalNumber::toLongLong() const
{
    // Digits before the decimal point; zero or less means the magnitude is below 1, so the
    // integral part is 0.
    const qsizetype integerDigits = m_digits.size() + m_exponent;
    if (isZero() || integerDigits <= 0)
        return 0;
    // More than 19 integer digits cannot fit qint64; a 19-digit value past the limit is caught by
    // from_chars reporting an error below.
    if (integerDigits > 19)
        return 0;
    // A negative exponent keeps only the integer digits, truncating toward zero: "-12.5" gives
    // -12.
    const QByteArray text = (m_negative ? "-" : "")
        + (m_exponent >= 0 ? m_digits + QByteArray(m_exponent, '0') : m_digits.left(integerDigits));
    qint64 number = 0;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), number);
    return error == std::errc() && end == text.constData() + text.size() ? number : 0;
}

QDataStream &operator<<(QDataStream &stream, const DecimalNumber &number)
{
    return stream << number.toString();
}

QDataStream &operator>>(QDataStream &stream, DecimalNumber &number)
{
    QString text;
    stream >> text;
    // Reading goes through the JSON parser, so the range and rounding rules hold for stored text
    // too; an unparsable string leaves `number` unchanged and marks the stream corrupt.
    if (const std::optional<DecimalNumber> read = DecimalNumber::fromJsonText(text.toLatin1()))
        number = *read;
    else
        stream.setStatus(QDataStream::ReadCorruptData);
    return stream;
}

} // namespace foundation
