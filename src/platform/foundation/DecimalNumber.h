#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDataStream>
#include <QMetaType>
#include <QString>
#include <optional>

namespace foundation {

// A number kept in decimal, as the platform's decimal numbers are: up to 38 significant digits
// times a power of ten from -128 to 127. Replies carry numbers a double cannot hold (integers
// past 64 bits, fractions with many digits); this keeps their digits, so they are written back
// as they came. Inside a value it reads as a number: toDouble(), toLongLong() and toString()
// of the value convert it.
class DecimalNumber {
public:
    static constexpr int MaximumDigits = 38;
    static constexpr int MinimumExponent = -128;
    static constexpr int MaximumExponent = 127;

    DecimalNumber() = default; // zero

    // The number of a JSON number text ("-12.50e3"); digits past the 38th are rounded. Nothing
    // for a text that is not one, or a number too large or too small to keep.
    static std::optional<DecimalNumber> fromJsonText(QByteArrayView text);

    // Decimal notation without exponent and without needless zeros: "12500", "-0.0001".
    QString toString() const;
    double toDouble() const;
    // The integral part; 0 when it lies outside 64 bits.
    qint64 toLongLong() const;
    bool isZero() const { return m_digits.isEmpty(); }

    friend bool operator==(const DecimalNumber &a, const DecimalNumber &b) = default;

private:
    DecimalNumber(QByteArray digits, int exponent, bool negative);
    static void registerConversions();

    QByteArray m_digits; // significant digits, first and last not zero; empty for zero
    int m_exponent = 0;  // the number is m_digits times ten to this power
    bool m_negative = false;
};

// As its text, so that the store keeps every digit.
QDataStream &operator<<(QDataStream &stream, const DecimalNumber &number);
QDataStream &operator>>(QDataStream &stream, DecimalNumber &number);

} // namespace foundation

Q_DECLARE_METATYPE(foundation::DecimalNumber)
