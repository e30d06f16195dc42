/*
 * Checks the Zootool record types built from parsed JSON maps. Each reads the keys it knows, and
 * dictionary writes them back as strings under the same keys, leaving out unknown keys and values
 * that failed to parse. Numbers are read in the C locale and only when the whole value is a
 * number. Dates are seconds since the epoch: the fraction is kept in memory but not written back.
 * A copy drops the tag and the date's fraction, and dates outside what QDateTime holds become 0.
 */
#include "json/JTJsonParser.h"
#include "sharing/zootool/ZTComment.h"
#include "sharing/zootool/ZTItem.h"
#include "sharing/zootool/ZTPack.h"
#include "sharing/zootool/ZTTag.h"
#include "sharing/zootool/ZTUser.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

QVariantMap json(const char *text)
{
    JTJsonParser parser;
    // toMap gives an empty map when the text is not a JSON object.
    return parser.objectWithString(QString::fromUtf8(text)).toMap();
}

} // namespace

// Numbers come back as strings, so likes 3 is written as "3", and added "1300000000.7" as
// "1300000000". Bad views and url values are left out, and a missing date is written as "0". A
// comment's user gets its own "added":"0", while a user given as text is dropped.
TEST(ZootoolDataObjectsTest, RecordsReadTheirValuesAndWriteThemBackUnderTheSameKeys)
{
    const struct {
        const char *name;
        std::function<QVariantMap(const QVariantMap &)> roundTrip;
        const char *input;
        const char *written;
    } cases[] = {
        {"item", [](const QVariantMap &d) { return ZTItem(d).dictionary(); },
         R"({"uid":"abc","title":"Fish & Chips","type":"page","url":"https://example.org/a?b=1&c=%C3%A9",
             "views":"12","likes":3,"comments":"0","permalink":"https://zootool.com/i/abc","description":"d",
             "tags":["news","tech"],"added":"1300000000.7","inthezoo":"1","public":"0","unknown":"x"})",
         R"({"uid":"abc","title":"Fish & Chips","type":"page","url":"https://example.org/a?b=1&c=%C3%A9",
             "views":"12","likes":"3","comments":"0","permalink":"https://zootool.com/i/abc","description":"d",
             "tags":["news","tech"],"added":"1300000000","inthezoo":"1","public":"0"})"},
        {"item without values", [](const QVariantMap &d) { return ZTItem(d).dictionary(); },
         R"({"views":"12abc","url":"not a url"})", R"({"added":"0"})"},
        {"user", [](const QVariantMap &d) { return ZTUser(d).dictionary(); },
         R"({"username":"ann","email":"a@b.c","website":"https://ann.example","elsewhere":[{"k":"v"}],
             "added":1200000000,"name":"Ann","entries":"1.5","following":"2","followers":7})",
         R"({"username":"ann","email":"a@b.c","website":"https://ann.example","elsewhere":[{"k":"v"}],
             "added":"1200000000","name":"Ann","entries":"1.5","following":"2","followers":"7"})"},
        {"tag", [](const QVariantMap &d) { return ZTTag(d).dictionary(); },
         R"({"id":42,"tag":"c++","recent":"1","fav":"0"})", R"({"id":"42","tag":"c++","recent":"1","fav":"0"})"},
        {"pack", [](const QVariantMap &d) { return ZTPack(d).dictionary(); }, R"({"id":"7","name":"Reading","icon":3})",
         R"({"id":"7","name":"Reading","icon":"3"})"},
        {"comment", [](const QVariantMap &d) { return ZTComment(d).dictionary(); },
         R"({"user":{"username":"bob"},"text":"nice","added":"5"})",
         R"({"user":{"username":"bob","added":"0"},"text":"nice","added":"5"})"},
        {"comment whose user is text", [](const QVariantMap &d) { return ZTComment(d).dictionary(); },
         R"({"user":"bob","text":"t"})", R"({"text":"t","added":"0"})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.roundTrip(json(c.input)), json(c.written));
    }
}

TEST(ZootoolDataObjectsTest, NumbersAreReadInTheCLocaleAndOnlyWhenWhollyNumbers)
{
    // German writes decimals with a comma, so this locale would accept "1,5" and refuse "1.5" if
    // parsing followed the default; it is set back to C at the end.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char *input;
        std::optional<double> views;
    } cases[] = {
        {R"({"views":"1.5"})", 1.5},          {R"({"views":2.25})", 2.25},
        {R"({"views":"1,5"})", std::nullopt}, {R"({"views":"12abc"})", std::nullopt},
        {R"({"views":""})", std::nullopt},    {R"({})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(ZTItem(json(c.input)).views, c.views);
    }
    // Written back with a dot, not the locale's comma.
    EXPECT_EQ(ZTItem(json(R"({"views":"1.5"})")).dictionary().value("views").toString(), "1.5");
    QLocale::setDefault(QLocale::c());
}

TEST(ZootoolDataObjectsTest, ACopyEqualsItsRecordButForTheFractionOfItsDateAndItsTag)
{
    ZTItem item(json(R"({"uid":"u","title":"t","url":"https://e.org/","views":"3","tags":["a"],"added":"10.7"})"));
    item.tag = 5;
    const ZTItem copy = item.copy();
    EXPECT_EQ(copy.tag, 0);
    EXPECT_EQ(copy.dictionary(), item.dictionary());
    // 10.7 s is 10700 ms in the original but 10000 ms in the copy, yet both dictionaries match
    // because the written seconds drop the fraction.
    EXPECT_EQ(item.added.toMSecsSinceEpoch(), 10700);
    EXPECT_EQ(copy.added.toMSecsSinceEpoch(), 10000);

    ZTComment comment(json(R"({"user":{"username":"bob","followers":"2"},"text":"hi"})"));
    ASSERT_TRUE(comment.copy().user.has_value());
    // The copy keeps a full copy of the comment's user, so followers is still read from "2".
    EXPECT_EQ(comment.copy().user->followers, 2);
    EXPECT_EQ(ZTPack(json(R"({"id":"1","name":"n"})")).copy().description(), R"({"id":"1","name":"n"})");
}

// 1e300 s and -9.3e15 s are past qint64 milliseconds, whose range ends near ±9.22e18, while 1e400
// and nan are not finite, so all four become 0. -9e15 s is -9e18 ms and fits. -0.5 s is -500 ms
// and is written as "-1", so written seconds round down, not toward zero.
TEST(ZootoolDataObjectsTest, ADatePastWhatADateHoldsCountsAsZeroLikeAMissingOne)
{
    const struct {
        const char *input;
        qint64 msecs;
        const char *written;
    } cases[] = {
        {R"({"added":"1e300"})", 0, "0"},
        {R"({"added":-9.3e15})", 0, "0"},
        {R"({"added":"1e400"})", 0, "0"},
        {R"({"added":"nan"})", 0, "0"},
        {R"({"added":"-9e15"})", -9'000'000'000'000'000'000, "-9000000000000000"},
        {R"({"added":"-0.5"})", -500, "-1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        const ZTItem item(json(c.input));
        EXPECT_EQ(item.added.toMSecsSinceEpoch(), c.msecs);
        EXPECT_EQ(item.dictionary().value("added").toString(), c.written);
    }
}
