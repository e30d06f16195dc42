/*
 * Tests how the JSON parser maps text onto QVariant values, which loose input it accepts, and what
 * it reports when it fails. Objects and arrays become QVariantMap and QVariantList, integers that
 * fit become qint64, other numbers become foundation::DecimalNumber, and null becomes a Nullptr
 * variant. Each test parses through objectWithUtf8 or objectWithString and then checks either the
 * value or the parser's errorTrace. In that trace the first entry is the innermost error and the
 * last is the outermost, which is also the error handed back through the out-parameter. Traces are
 * read straight after the call that failed, because the parser's next call replaces them.
 */
#include "json/JTJsonParser.h"
#include "json/JTJsonWriter.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Value.h"

#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Uses a parser the caller keeps, so the test can set its depth limit beforehand and read its
// errorTrace afterwards.
QVariant parse(const QByteArray &json, JTJsonParser &parser)
{
    return parser.objectWithUtf8(json);
}

// Uses a parser of its own, for tests that only look at the value.
QVariant parse(const QByteArray &json)
{
    JTJsonParser parser;
    return parse(json, parser);
}

} // namespace

TEST(JTJsonParser, MapsEveryKindOfValue)
{
    // Holds every JSON kind once, including an empty array, an empty object and an empty string,
    // so each kind's QVariant type is checked.
    const QVariant value = parse(R"( {"s":"text","i":-42,"d":2.5e-1,"t":true,"f":false,"n":null,
        "a":[1,[],{}],"o":{"k":"v"},"e":""} )");
    ASSERT_EQ(value.typeId(), QMetaType::QVariantMap);
    const QVariantMap map = value.toMap();
    EXPECT_EQ(map["s"], QVariant(QStringLiteral("text")));
    // An integer comes back as LongLong, while a number with a fraction or an exponent, such as
    // 2.5e-1, comes back as a DecimalNumber that reads as 0.25.
    EXPECT_EQ(map["i"].typeId(), QMetaType::LongLong);
    EXPECT_EQ(map["i"].toLongLong(), -42);
    EXPECT_EQ(map["d"].metaType(), QMetaType::fromType<foundation::DecimalNumber>());
    EXPECT_DOUBLE_EQ(map["d"].toDouble(), 0.25);
    EXPECT_EQ(map["t"], QVariant(true));
    EXPECT_EQ(map["f"], QVariant(false));
    // A null is a valid Nullptr variant, not an invalid QVariant, so a key holding null differs
    // from a missing key.
    EXPECT_EQ(map["n"].typeId(), QMetaType::Nullptr);
    const QVariantList array = map["a"].toList();
    ASSERT_EQ(array.size(), 3);
    EXPECT_EQ(array[1], QVariant(QVariantList()));
    EXPECT_EQ(array[2], QVariant(QVariantMap()));
    EXPECT_EQ(map["o"].toMap()["k"], QVariant(QStringLiteral("v")));
    EXPECT_EQ(map["e"], QVariant(QString("")));
}

TEST(JTJsonParser, AcceptsCLocaleWhitespaceMissingCommasAndRepeatedKeys)
{
    // Vertical tab and form feed count as whitespace, and array values need no commas between
    // them, even where "x" and true touch.
    EXPECT_EQ(parse("\t\v\f\r\n[ 1 2 \"x\"true ]").toList(),
              (QVariantList{qint64(1), qint64(2), QStringLiteral("x"), true}));
    // The same leniency holds for object members, and a repeated key keeps its last value, so "a"
    // ends as 3.
    EXPECT_EQ(parse(R"({"a":1 "b":2,"a":3})").toMap(), (QVariantMap{{"a", qint64(3)}, {"b", qint64(2)}}));
}

TEST(JTJsonParser, KeepsSixtyFourBitIntegers)
{
    // The first two are the qint64 limits. 9223372036854775808 is one past the maximum and becomes
    // a decimal number, like the 23-digit value, and -0 reads as 0.
    const QVariantList numbers =
        parse("[9223372036854775807, -9223372036854775808, 9223372036854775808, 12345678901234567890123, -0]").toList();
    ASSERT_EQ(numbers.size(), 5);
    EXPECT_EQ(numbers[0].typeId(), QMetaType::LongLong);
    EXPECT_EQ(numbers[0].toLongLong(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(numbers[1].typeId(), QMetaType::LongLong);
    EXPECT_EQ(numbers[1].toLongLong(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(numbers[2].toString(), "9223372036854775808") << "past 64 bits, a decimal number";
    EXPECT_DOUBLE_EQ(numbers[2].toDouble(), 9223372036854775808.0);
    EXPECT_EQ(numbers[3].toString(), "12345678901234567890123");
    EXPECT_EQ(numbers[4].toLongLong(), 0);
}

TEST(JTJsonParser, NumbersThatAreNotSixtyFourBitIntegersKeepTheirDigitsWhenWrittenBack)
{
    // Each case is read inside an array, because a bare number is rejected as not JSON. Each is
    // then written back by both JTJsonWriter and foundation::stringValue.
    const struct {
        QByteArray read;
        QByteArray written;
    } cases[] = {
        {"0.1", "0.1"},
        {"12345678901234567890123", "12345678901234567890123"},
        {"-1.000000000000000000001", "-1.000000000000000000001"},
        {"1288396800000001.5", "1288396800000001.5"},
        {"2.50E+3", "2500"},
        {"1e-7", "0.0000001"},
        {"-0.0", "0"},
        {"1e150", "1" + QByteArray(150, '0')},
        // The platform's decimal numbers hold 38 digits: the rest are rounded.
        {"1234567890123456789012345678901234567850", "1234567890123456789012345678901234567900"},
        {"0.99999999999999999999999999999999999999999", "1"},
    };
    // In the rounding case, 40 digits keep 38 significant ones: ...78 followed by 50 rounds up to
    // ...79, padded with 00.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.read.constData());
        const QVariant read = parse("[" + c.read + "]");
        ASSERT_TRUE(read.isValid());
        EXPECT_EQ(JTJsonWriter().stringWithObject(read), QString::fromLatin1("[" + c.written + "]"));
        EXPECT_EQ(foundation::stringValue(read.toList().first()), QString::fromLatin1(c.written));
    }
    // Within a value such a number reads as any other.
    const QVariant amount = parse(R"({"a": 2.75, "b": -1e2, "c": 1e20})").toMap().value("a");
    EXPECT_DOUBLE_EQ(foundation::doubleValue(amount), 2.75);
    // integerValue truncates 2.75 to 2.
    EXPECT_EQ(foundation::integerValue(amount), 2);
    EXPECT_TRUE(foundation::boolValue(amount));
    EXPECT_EQ(parse(R"([-1e2])").toList().first().toLongLong(), -100);
    EXPECT_EQ(parse(R"([-1e2])").toList().first().toInt(), -100);
    // 1e20 does not fit in a qint64, and toLongLong gives 0 rather than a clamped value.
    EXPECT_EQ(parse(R"([1e20])").toList().first().toLongLong(), 0) << "past 64 bits";
}

TEST(JTJsonParser, DecodesEscapesAndSurrogatePairs)
{
    const QVariantList strings =
        parse(R"(["a\"b\\c\/d\b\f\n\r\t", "\u00e9\u00E9", "\ud83d\ude00", "\u0000", "été"])").toList();
    ASSERT_EQ(strings.size(), 5);
    EXPECT_EQ(strings[0].toString(), QStringLiteral("a\"b\\c/d\b\f\n\r\t"));
    EXPECT_EQ(strings[1].toString(), QString::fromUtf8("éé"));
    EXPECT_EQ(strings[2].toString(), QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(strings[2].toString().size(), 2);
    EXPECT_EQ(strings[3].toString(), QString(QChar(0)));
    EXPECT_EQ(strings[4].toString(), QString::fromUtf8("été"));
}

TEST(JTJsonParser, TextEndsAtItsFirstZeroByte)
{
    // The explicit length keeps the bytes after the NUL, yet parsing stops at the NUL, so the
    // trailing text is never seen. Inside a string, the same cut leaves the string unterminated.
    EXPECT_EQ(parse(QByteArray("[1]\0trailing", 12)).toList(), QVariantList{qint64(1)});
    JTJsonParser parser;
    EXPECT_FALSE(parse(QByteArray("[\"a\0b\"]", 7), parser).isValid());
    EXPECT_EQ(parser.errorTrace().first().description(), "Unexpected EOF while parsing string");
}

TEST(JTJsonParser, SurvivesInvalidUtf8)
{
    // 0xff, 0xfe and 0x80 are not valid UTF-8. The parse still succeeds and gives a
    // three-character string.
    const QVariant value = parse("[\"\xff\xfe\x80\"]");
    ASSERT_TRUE(value.isValid());
    EXPECT_EQ(value.toList().first().toString().size(), 3);
}

// One malformed input with the code its outermost error must carry and the description its
// innermost error must carry.
struct Failure {
    const char *json;
    int code;             // of the outermost error
    const char *innermost; // description of the first error of the trace
};

class JTJsonParserFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(JTJsonParserFailure, ReportsTheSpecifiedCodeAndMessage)
{
    const Failure failure = GetParam();
    JTJsonParser parser;
    foundation::Error error;
    // The out-parameter gets the same error as the last entry of the trace.
    EXPECT_FALSE(parser.objectWithString(QString::fromUtf8(failure.json), &error).isValid());
    ASSERT_FALSE(parser.errorTrace().isEmpty());
    EXPECT_EQ(error, parser.errorTrace().last());
    EXPECT_EQ(error.domain(), "org.vendrake.JSON.ErrorDomain");
    EXPECT_EQ(error.code(), failure.code);
    EXPECT_EQ(parser.errorTrace().first().description(), QString::fromUtf8(failure.innermost));
}

// Going by the table, a lone scalar at top level gives 4, extra text after the value gives 10,
// input ending inside an array or object gives 11, a trailing comma gives 9, and malformed tokens
// give 3. 1e166 and 1e-129 fail while 1e150 reads, so decimals have a bounded exponent range.
INSTANTIATE_TEST_SUITE_P(
    Cases, JTJsonParserFailure,
    ::testing::Values(
        Failure{"\"text\"", 4, "Valid fragment, but not JSON"},
        Failure{"12", 4, "Valid fragment, but not JSON"},
        Failure{" null ", 4, "Valid fragment, but not JSON"},
        Failure{"[] x", 10, "Garbage after JSON"},
        Failure{"{}{}", 10, "Garbage after JSON"},
        Failure{"", 11, "Unexpected end of string"},
        Failure{"[1,", 11, "End of input while parsing array"},
        Failure{"{\"a\":1", 11, "End of input while parsing object"},
        Failure{"[\"abc", 3, "Unexpected EOF while parsing string"},
        Failure{"[\"abc\\", 3, "Unexpected EOF while parsing string"},
        Failure{"[01]", 3, "Leading 0 disallowed in number"},
        Failure{"[-]", 3, "No digits after initial minus"},
        Failure{"[1.]", 3, "No digits after decimal point"},
        Failure{"[1e+]", 3, "No digits after exponent"},
        Failure{"[+1]", 3, "Leading + disallowed in number"},
        Failure{"[1e400]", 3, "Failed creating decimal instance"},
        Failure{"[1e166]", 3, "Failed creating decimal instance"},
        Failure{"[1e-129]", 3, "Failed creating decimal instance"},
        Failure{"[nul]", 3, "Expected 'null'"},
        Failure{"[tru]", 3, "Expected 'true'"},
        Failure{"[falsy]", 3, "Expected 'false'"},
        Failure{"[x]", 3, "Unrecognised leading character"},
        Failure{"{1:2}", 3, "Object key string expected"},
        Failure{"{\"a\" 2}", 3, "Expected ':' separating key and value"},
        Failure{"[\"a\tb\"]", 3, "Unescaped control character '0x9'"},
        Failure{"[\"\\q\"]", 3, "Illegal escape sequence '0x71'"},
        Failure{"[\"\\u12g4\"]", 3, "Missing hex digit in quad"},
        Failure{"[\"\\udc00\"]", 3, "Invalid high character in surrogate pair"},
        Failure{"[\"\\ud800x\"]", 3, "Missing low character in surrogate pair"},
        Failure{"[\"\\ud800\\u0041\"]", 3, "Invalid low surrogate char"},
        Failure{"[1,2,]", 9, "Trailing comma disallowed in array"},
        Failure{"{\"a\":1, }", 9, "Trailing comma disallowed in object"}));

TEST(JTJsonParser, TraceChainsEachEnclosingConstruct)
{
    JTJsonParser parser;
    EXPECT_FALSE(parser.objectWithString(R"({"items":[{"id":"\u12"}]})").isValid());
    QStringList descriptions;
    for (const foundation::Error &error : parser.errorTrace())
        descriptions << QString::number(error.code()) + " " + error.description();
    EXPECT_EQ(descriptions, (QStringList{"6 Missing hex digit in quad", "6 Missing hex quad",
                                         "6 Broken unicode character", "3 Object value expected for key: id",
                                         "3 Expected value while parsing array",
                                         "3 Object value expected for key: items"}));
    const foundation::Error &outermost = parser.errorTrace().last();
    ASSERT_NE(outermost.underlying(), nullptr);
    // The outermost error's underlying error is the one just inside it, the array's entry at index
    // 4.
    EXPECT_EQ(*outermost.underlying(), parser.errorTrace()[4]);

    // The next call starts a fresh trace.
    EXPECT_TRUE(parser.objectWithString("[]").isValid());
    EXPECT_TRUE(parser.errorTrace().isEmpty());
}

TEST(JTJsonParser, NilInputIsCodeTwelve)
{
    JTJsonParser parser;
    // A null QString or an empty QByteArray gives code 12, while the table shows that empty text
    // through objectWithString gives 11.
    EXPECT_FALSE(parser.objectWithString(QString()).isValid());
    EXPECT_EQ(parser.errorTrace().last().code(), 12);
    EXPECT_EQ(parser.errorTrace().last().description(), "Input was 'nil'");
    EXPECT_FALSE(parser.objectWithUtf8(QByteArray()).isValid());
    EXPECT_EQ(parser.errorTrace().last().code(), 12);
}

TEST(JTJsonParser, LimitsNesting)
{
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    JTJsonParser parser;
    // 512 levels parse and 513 fail, with code 7 on the innermost entry.
    EXPECT_TRUE(parse(nested(512), parser).isValid());
    EXPECT_FALSE(parse(nested(513), parser).isValid());
    EXPECT_EQ(parser.errorTrace().first().code(), 7);
    EXPECT_EQ(parser.errorTrace().first().description(), "Nested too deep");

    // A maximum depth of 0 lifts the limit, so 2000 levels parse.
    parser.setMaxDepth(0);
    EXPECT_TRUE(parse(nested(2000), parser).isValid());
    // Even unlimited, a hostile depth fails cleanly instead of exhausting the stack.
    EXPECT_FALSE(parse(QByteArray(1'000'000, '['), parser).isValid());
    // The failure carries the same code 7 as the depth limit.
    EXPECT_EQ(parser.errorTrace().first().code(), 7);
}
