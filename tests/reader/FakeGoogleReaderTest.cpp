// The fake service's edit and stream calls, which later clients rely on.
#include "core/GRUtility.h"
#include "net/OWHttpRequest.h"
#include "support/FakeGoogleReader.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeGoogleReader;

namespace {

// status stays 0 until the request ends, then holds the HTTP status and body on success, or -1 on
// failure. Waiters therefore poll for a nonzero status.
struct Reply : OWHttpRequestDelegate {
    int status = 0;
    QByteArray body;
    void requestSucceeded(OWHttpRequest *r) override { status = r->statusCode(), body = r->receiveData(); }
    void requestFailed(OWHttpRequest *, const foundation::Error &) override { status = -1; }
};

TEST(FakeGoogleReaderTest, EditsNeedTheTokenAndStreamsAnswerByEscapedId)
{
    FakeGoogleReader reader;
    // Authorization header carrying the fake's auth value; the edit calls below are checked with
    // and without it.
    const OWHttpRequest::HeaderFields auth{{"Authorization", "GoogleLogin auth=" + reader.auth().toUtf8()}};
    const QString edit = reader.server().url("/reader/api/0/edit-tag");
    // Posts a form to edit-tag, waits up to 5 s for the reply, and returns its status (0 if no
    // reply came).
    const auto post = [&](const QVariantMap &form, const OWHttpRequest::HeaderFields &headers) {
        Reply reply;
        OWHttpRequest request(&reply);
        request.requestPOST(edit, form, headers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply.status != 0; }, 5000));
        return reply.status;
    };
    // The state id goes out URL-encoded, and the recorded edit must hold it decoded.
    const QVariantMap form{{"a", GRUtility::urlEncode(reader.stateId("read"))}, {"i", "tag:google.com,2005:reader/item/1"}};
    QVariantMap stale = form;
    stale.insert("T", "stale");
    post(stale, auth); // answered 400
    // A refused edit leaves nothing recorded.
    EXPECT_TRUE(reader.edits().isEmpty());
    QVariantMap withToken = form;
    withToken.insert("T", "Zx8CLaCIKRJGlPeC2Xp0kw");
    // The same token without the Authorization header is refused with 401. With the header it is
    // accepted with 200, and the edit is recorded once along with its request path.
    EXPECT_EQ(post(withToken, {}), 401);
    EXPECT_EQ(post(withToken, auth), 200);
    ASSERT_EQ(reader.edits().size(), 1);
    EXPECT_EQ(reader.edits().first().value("a"), reader.stateId("read"));
    EXPECT_EQ(reader.edits().first().value("path"), "/reader/api/0/edit-tag");

    // The stream id contains ':', '/', '?' and '='. The request puts it URL-encoded into the path,
    // and the fake must still find the contents stored under the plain id.
    reader.setStreamContents("feed/http://a.example/rss?x=1", R"({"items":[{"id":"1"}],"continuation":"CAB"})");
    Reply stream;
    OWHttpRequest request(&stream);
    request.requestGET(reader.server().url("/reader/api/0/stream/contents/"
                                           + GRUtility::urlEncode("feed/http://a.example/rss?x=1")),
                       {{"n", 20}}, auth);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stream.status != 0; }, 5000));
    EXPECT_EQ(stream.status, 200);
    // The stored JSON comes back as the body, continuation included.
    EXPECT_TRUE(stream.body.contains("\"continuation\":\"CAB\""));
}

} // namespace

namespace {

// Streams over added items page as the service does: the tests that compare a store with the
// service read their expectations from these pages.
TEST(FakeGoogleReaderTest, StreamsPageThroughTheItemsThatNameThem)
{
    // Items 1 to 5 name the feed and the Tech label, and the even ones are also marked read. Their
    // crawl times run from 1001000 ms for item 1 to 1005000 ms for item 5. One more item on
    // another feed must never appear in these cases.
    FakeGoogleReader reader;
    const QString feed = "feed/http://a.example/rss";
    const QString label = reader.labelId("Tech");
    for (int n = 1; n <= 5; ++n) {
        QStringList categories{label};
        if (n % 2 == 0)
            categories.append(reader.stateId("read"));
        reader.addItem({{"id", QString::number(n)},
                        {"crawlTimeMsec", QString::number(1000000 + n * 1000)}, // item 5 is the newest
                        {"categories", categories},
                        {"origin", QVariantMap{{"streamId", feed}}}});
    }
    reader.addItem({{"id", "other"}, {"crawlTimeMsec", "9999999"}, {"origin", QVariantMap{{"streamId", "feed/other"}}}});

    // Each case gives a stream, a query, the ids expected in order, and the continuation expected.
    // By default items come newest first. n caps the page: two items give "C2", four give "C4",
    // and the last page gives none. r=o reverses the order. xt drops items in that state, so 4 and
    // 2 go. ot=1003 keeps item 3, crawled at 1003000 ms, so ot is in seconds and inclusive.
    const struct {
        QString stream;
        QMap<QString, QString> query;
        QStringList ids;
        QString continuation;
    } cases[] = {
        {feed, {}, {"5", "4", "3", "2", "1"}, {}},
        {feed, {{"n", "2"}}, {"5", "4"}, "C2"},
        {feed, {{"n", "2"}, {"c", "C2"}}, {"3", "2"}, "C4"},
        {feed, {{"n", "2"}, {"c", "C4"}}, {"1"}, {}},
        {feed, {{"r", "o"}, {"n", "2"}}, {"1", "2"}, "C2"},
        {label, {{"xt", "user/-/state/com.google/read"}}, {"5", "3", "1"}, {}},
        {feed, {{"ot", "1003"}}, {"5", "4", "3"}, {}},
    };
    for (const auto &test : cases) {
        // Labels any failure with the stream and the names of the query keys.
        SCOPED_TRACE((test.stream + " " + QStringList(test.query.keys()).join(',')).toStdString());
        const QVariantMap page = reader.streamPage(test.stream, test.query);
        QStringList ids;
        for (const QVariant &item : page.value("items").toList())
            ids.append(item.toMap().value("id").toString());
        // The ids are compared as joined strings, so a failure prints the whole order.
        EXPECT_EQ(ids.join(' ').toStdString(), test.ids.join(' ').toStdString());
        EXPECT_EQ(page.value("continuation").toString(), test.continuation);
    }
}

} // namespace
