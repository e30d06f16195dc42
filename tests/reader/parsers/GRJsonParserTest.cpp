/*
 * Tests that a JSON reply is handed back whole as the parser's result. Only a begin and an end
 * report arrive, on the main thread, with no per-item reports. A body that is not complete JSON
 * still ends normally but leaves the result invalid.
 */
#include "reader/parsers/ParserRecorder.h"
#include "platform/foundation/Log.h"
#include "reader/parsers/GRJsonParser.h"

#include <QVariantMap>
#include <gtest/gtest.h>

TEST(GRJsonParser, LeavesTheWholeReplyInTheResult)
{
    auto parser = std::make_shared<GRJsonParser>();
    ParserRecorder recorder;
    ASSERT_TRUE(recorder.parseToTheEnd(parser, fixture(QStringLiteral("greader/unread-count.json"))));

    EXPECT_EQ(recorder.events, QStringList({"begin", "end"}));
    EXPECT_TRUE(recorder.reportsOnMainThread);
    const QVariantMap result = parser->result().toMap();
    // Whole numbers from the reply compare equal to qint64 values, while the timestamp is compared
    // as text.
    EXPECT_EQ(result["max"], qint64(1000));
    const QVariantMap tech = result["unreadcounts"].toList().value(1).toMap();
    EXPECT_EQ(tech["id"], "user/01723985647382910564/label/Tech");
    EXPECT_EQ(tech["count"], qint64(17));
    EXPECT_EQ(tech["newestItemTimestampUsec"], "1288396844123456");

    auto recommendations = std::make_shared<GRJsonParser>();
    ParserRecorder second;
    ASSERT_TRUE(second.parseToTheEnd(recommendations, fixture(QStringLiteral("greader/recommendation-list.json"))));
    // The text "&amp;" comes back as sent, so the JSON parser does not unescape HTML inside
    // strings.
    EXPECT_EQ(recommendations->result().toMap()["recs"].toList().value(0).toMap()["title"], "Examples &amp; Patterns");
}

TEST(GRJsonParser, AReplyThatIsNotJsonEndsNormallyWithoutAResult)
{
    // Silences logging so the failed parses print nothing; the sink is cleared again after the
    // loop.
    foundation::setLogSink([](const QString &) {});
    // The cases are an HTML error page, truncated JSON, an empty body and a bare string value.
    // Each must still report begin then end rather than an error.
    for (const QByteArray &body : {QByteArray("<html>Service Unavailable</html>"), QByteArray("{\"max\":1000,\"unread"),
                                   QByteArray(), QByteArray("\"fragment\"")}) {
        SCOPED_TRACE(body.toStdString());
        auto parser = std::make_shared<GRJsonParser>();
        ParserRecorder recorder;
        ASSERT_TRUE(recorder.parseToTheEnd(parser, body));
        EXPECT_EQ(recorder.events, QStringList({"begin", "end"}));
        EXPECT_FALSE(parser->result().isValid());
    }
    foundation::setLogSink({});
}
