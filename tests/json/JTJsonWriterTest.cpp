/*
 * Checks the JSON writer end to end: compact output, string escaping, indented output with sorted
 * keys, member order of ordered objects, the error trace for values it cannot write, the nesting
 * limit, and a round trip through the parser. Each test calls stringWithObject, which returns a
 * null string on failure and leaves the reasons in errorTrace, innermost first, with the outer
 * context after it.
 */
#include "json/JTJsonParser.h"
#include "json/JTJsonWriter.h"

#include <QDateTime>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

TEST(JTJsonWriter, WritesCompactJson)
{
    // A QVariantMap is ordered by key, so the expected text lists b, big, d, i, l, n, s whatever
    // the order here; the slash and the é are written unescaped.
    const QVariantMap object{
        {"s", QStringLiteral("a/é")},
        {"i", std::numeric_limits<qint64>::max()},
        {"d", 0.1},
        {"big", 1e20},
        {"b", true},
        {"n", QVariant::fromValue(nullptr)},
        {"l", QVariantList{1, QStringList{"x"}, QVariantMap()}},
    };
    // 1e20 comes out in exponent form as 1e+20, while qint64's maximum keeps all 19 digits.
    EXPECT_EQ(JTJsonWriter().stringWithObject(object),
              QString::fromUtf8(R"({"b":true,"big":1e+20,"d":0.1,"i":9223372036854775807,)"
                                R"("l":[1,["x"],{}],"n":null,"s":"a/é"})"));
}

TEST(JTJsonWriter, EscapesQuotesBackslashesAndControlCharacters)
{
    const QString text = QStringLiteral("q\"b\\\b\t\n\f\r") + QChar(1) + QChar(0x1f);
    EXPECT_EQ(JTJsonWriter().stringWithObject(QVariantList{text}),
              R"(["q\"b\\\b\t\n\f\r\u0001\u001f"])");
}

TEST(JTJsonWriter, HumanReadableWithSortedKeys)
{
    JTJsonWriter writer;
    writer.setHumanReadable(true);
    writer.setSortKeys(true);
    // QVariantHash has no defined order, so only sortKeys makes this output fixed; each level
    // indents two more spaces, keys are followed by " : ", and an empty list stays [].
    const QVariantHash object{{"b", QVariantList{1, 2}}, {"a", QVariantHash{{"c", QVariantList()}}}};
    EXPECT_EQ(writer.stringWithObject(object),
              "{\n  \"a\" : {\n    \"c\" : []\n  },\n  \"b\" : [\n    1,\n    2\n  ]\n}");
}

TEST(JTJsonWriter, OrderedObjectsKeepTheirMemberOrderUnlessKeysAreSorted)
{
    // The outer object lists z before a and the inner one y before b, both the reverse of key
    // order.
    const JTJsonOrderedObject object{{"z", 1}, {"a", QVariant::fromValue(JTJsonOrderedObject{{"y", true}, {"b", "x"}})}};
    JTJsonWriter writer;
    EXPECT_EQ(writer.stringWithObject(QVariant::fromValue(object)), R"({"z":1,"a":{"y":true,"b":"x"}})");
    EXPECT_EQ(writer.stringWithObject(QVariantList{QVariant::fromValue(object)}), R"([{"z":1,"a":{"y":true,"b":"x"}}])");
    writer.setSortKeys(true);
    // Sorting reaches nested ordered objects too.
    EXPECT_EQ(writer.stringWithObject(QVariant::fromValue(object)), R"({"a":{"b":"x","y":true},"z":1})");
}

TEST(JTJsonWriter, ReportsUnsupportedValuesWithTheirKey)
{
    JTJsonWriter writer;
    foundation::Error error;
    // A null QDateTime inside a map makes the writer fail with code 1; the trace holds the type's
    // message first, then one naming the key.
    EXPECT_TRUE(writer.stringWithObject(QVariantMap{{"when", QDateTime()}}, &error).isNull());
    ASSERT_EQ(writer.errorTrace().size(), 2);
    EXPECT_EQ(writer.errorTrace()[0].description(), "JSON serialisation not supported for QDateTime");
    EXPECT_EQ(writer.errorTrace()[1].description(), "Unsupported value for key when in object");
    EXPECT_EQ(error.code(), 1);

    // Each case gives the expected error code and innermost message; a bare string or number at
    // the top level fails with code 4.
    const struct {
        QVariant value;
        int code;
        const char *innermost;
    } cases[] = {
        {QVariantList{std::nan("")}, 1, "NaN is not a valid number in JSON"},
        {QVariantList{-HUGE_VAL}, 1, "Infinity is not a valid number in JSON"},
        {QVariantList{QVariant()}, 1, "JSON serialisation not supported for nil"},
        {QStringLiteral("bare"), 4, "Not valid type for JSON"},
        {42, 4, "Not valid type for JSON"},
    };
    // The same writer is reused, so the first trace entry must come from the current call.
    for (const auto &c : cases) {
        EXPECT_TRUE(writer.stringWithObject(c.value, &error).isNull());
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(writer.errorTrace().first().description(), c.innermost);
    }
}

TEST(JTJsonWriter, LimitsNesting)
{
    QVariant nested = QVariantList();
    // Starting from one empty list and wrapping it 512 times gives 513 nested lists.
    for (int i = 1; i < 513; ++i)
        nested = QVariantList{nested};
    JTJsonWriter writer;
    EXPECT_TRUE(writer.stringWithObject(nested).isNull());
    // The default limit is below 513 levels; code 7 marks the overflow.
    EXPECT_EQ(writer.errorTrace().first().code(), 7);
    writer.setMaxDepth(0);
    // A max depth of 0 lifts the limit: 513 opening and 513 closing brackets make 1026 characters.
    EXPECT_EQ(writer.stringWithObject(nested).size(), 2 * 513);
}

TEST(JTJsonWriter, RoundTripsAReaderItem)
{
    // The long integer and the string-typed crawl time must keep their types, and the escaped
    // quote and the newline must survive both ways.
    const QByteArray item = R"({"id":"tag:google.com,2005:reader/item/5d0cfa30041d4348",)"
                            R"("categories":["user/123/state/com.google/read"],"crawlTimeMsec":"1300000000000",)"
                            R"("timestampUsec":1300000000000123,"summary":{"content":"<p class=\"x\">é\n</p>"}})";
    JTJsonParser parser;
    const QVariant value = parser.objectWithUtf8(item);
    ASSERT_TRUE(value.isValid());
    const QString written = JTJsonWriter().stringWithObject(value);
    // Values are compared rather than text, so the written key order and spacing need not match
    // the input.
    EXPECT_EQ(parser.objectWithString(written), value);
}
