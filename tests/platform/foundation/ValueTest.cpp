/*
 * Checks free functions on QVariant values. The null marker is a QVariant holding nullptr,
 * distinct from an invalid variant or an empty string. boolValue, integerValue, doubleValue and
 * stringValue read any value as their type, giving false, 0 or empty where there is no reading.
 * descriptionOf renders a value as indented text, with lists in parentheses and maps in braces.
 */
#include "platform/foundation/Value.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <utility>
#include <gtest/gtest.h>

TEST(Value, NullMarkerIsTheNullptrVariant)
{
    EXPECT_TRUE(foundation::isNullValue(QVariant::fromValue(nullptr)));
    EXPECT_TRUE(foundation::isNullValue(foundation::nullValue()));
    EXPECT_FALSE(foundation::isNullValue(QVariant()));
    EXPECT_FALSE(foundation::isNullValue(QVariant(QString())));
}

TEST(Value, TypedReadingsOfStoredValues)
{
    // Traced rows: 2.75 is true and reads as integer 2. 0.25 is true although its integer is 0. "
    // 3.5 " parses through its spaces to 3.5 and 3. "YES" is true yet reads as 0 numerically. A
    // list reads as false, 0 and empty. 1e300 is beyond qint64, so its integer is 0.
    const struct {
        QVariant value;
        bool boolean;
        qint64 integer;
        double real;
        QString text;
    } cases[] = {
        {QVariant(), false, 0, 0.0, ""},
        {foundation::nullValue(), false, 0, 0.0, ""},
        {QVariant(true), true, 1, 1.0, "1"},
        {QVariant(qint64(-3)), true, -3, -3.0, "-3"},
        {QVariant(0), false, 0, 0.0, "0"},
        {QVariant(2.75), true, 2, 2.75, "2.75"},
        {QVariant(0.25), true, 0, 0.25, "0.25"},
        {QVariant(QString("17")), true, 17, 17.0, "17"},
        {QVariant(QString(" 3.5 ")), true, 3, 3.5, " 3.5 "},
        {QVariant(QString("YES")), true, 0, 0.0, "YES"},
        {QVariant(QString("no")), false, 0, 0.0, "no"},
        {QVariant(QString("0")), false, 0, 0.0, "0"},
        {QVariant(QVariantList{1}), false, 0, 0.0, ""},
        {QVariant(1e300), true, 0, 1e300, "1e+300"},
    };
    for (const auto &c : cases) {
        // Names the failing row by its string form.
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(foundation::boolValue(c.value), c.boolean);
        EXPECT_EQ(foundation::integerValue(c.value), c.integer);
        EXPECT_DOUBLE_EQ(foundation::doubleValue(c.value), c.real);
        EXPECT_EQ(foundation::stringValue(c.value), c.text);
    }
}

TEST(Value, ValuesDescribeThemselvesAsThePlatformsObjectsDo)
{
    const QDateTime noon(QDate(2011, 3, 4), QTime(12, 0, 5), Qt::UTC);
    // Strings print bare, booleans as 1, data as hex in angle brackets, and dates in UTC with
    // their offset. Lists print in parentheses and maps in braces with "key = value;" lines, each
    // nesting level indented four spaces.
    const std::pair<QVariant, QString> cases[] = {
        {QVariant(QStringLiteral("text")), "text"},
        {QVariant(qint64(42)), "42"},
        {QVariant(true), "1"},
        {QVariant(QByteArray::fromHex("0aff")), "<0aff>"},
        {QVariant(noon), "2011-03-04 12:00:05 +0000"},
        {QVariant(QVariantList()), "(\n)"},
        {QVariant(QVariantList{1, QStringLiteral("b")}), "(\n    1,\n    b\n)"},
        {QVariant(QVariantMap{{"k", QVariantList{2}}, {"n", 1}}), "{\n    k = (\n        2\n    );\n    n = 1;\n}"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(foundation::descriptionOf(value), text) << text.toStdString();
}
