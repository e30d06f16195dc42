// The fake service's edit and stream calls, which later clients rely on.
#include "core/GRUtility.h"
#include "net/OWHttpRequest.h"
#include "support/FakeGoogleReader.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeGoogleReader;

namespace {

struct Reply : OWHttpRequestDelegate {
    int status = 0;
    QByteArray body;
    void requestSucceeded(OWHttpRequest *r) override { status = r->statusCode(), body = r->receiveData(); }
    void requestFailed(OWHttpRequest *, const foundation::Error &) override { status = -1; }
};

TEST(FakeGoogleReaderTest, EditsNeedTheTokenAndStreamsAnswerByEscapedId)
{
    FakeGoogleReader reader;
    const OWHttpRequest::HeaderFields auth{{"Authorization", "GoogleLogin auth=" + reader.auth().toUtf8()}};
    const QString edit = reader.server().url("/reader/api/0/edit-tag");
    const auto post = [&](const QVariantMap &form, const OWHttpRequest::HeaderFields &headers) {
        Reply reply;
        OWHttpRequest request(&reply);
        request.requestPOST(edit, form, headers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply.status != 0; }, 5000));
        return reply.status;
    };
    const QVariantMap form{{"a", GRUtility::urlEncode(reader.stateId("read"))}, {"i", "tag:google.com,2005:reader/item/1"}};
    QVariantMap stale = form;
    stale.insert("T", "stale");
    post(stale, auth); // answered 400
    EXPECT_TRUE(reader.edits().isEmpty());
    QVariantMap withToken = form;
    withToken.insert("T", "Zx8CLaCIKRJGlPeC2Xp0kw");
    EXPECT_EQ(post(withToken, {}), 401);
    EXPECT_EQ(post(withToken, auth), 200);
    ASSERT_EQ(reader.edits().size(), 1);
    EXPECT_EQ(reader.edits().first().value("a"), reader.stateId("read"));
    EXPECT_EQ(reader.edits().first().value("path"), "/reader/api/0/edit-tag");

    reader.setStreamContents("feed/http://a.example/rss?x=1", R"({"items":[{"id":"1"}],"continuation":"CAB"})");
    Reply stream;
    OWHttpRequest request(&stream);
    request.requestGET(reader.server().url("/reader/api/0/stream/contents/"
                                           + GRUtility::urlEncode("feed/http://a.example/rss?x=1")),
                       {{"n", 20}}, auth);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stream.status != 0; }, 5000));
    EXPECT_EQ(stream.status, 200);
    EXPECT_TRUE(stream.body.contains("\"continuation\":\"CAB\""));
}

} // namespace
