/*
 * Tests GROperation, the unit of one edit call to the reader service. The builder methods set the
 * endpoint path, form fields and priority. startExecute sends the form through the EditService
 * fake and reports the result to a delegate. Each test starts from a fresh FakeEditAccount and
 * EditService, so the token, token-request count and recorded calls do not carry over. The one
 * thing tests share is the global gBadRequestCount, which SetUp resets. The keep-unread builders
 * add a follow-up operation that runs before the operation's own call, and stopping reaches that
 * follow-up.
 */
#include "reader/edits/EditTestDoubles.h"

#include "reader/edits/GROperation.h"

#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using testsupport::FakeReply;

namespace {

const QString kItem = QStringLiteral("tag:google.com,2005:reader/item/00000000deadbeef");
// The query characters in this id must come back unchanged from the form in the send test.
const QString kFeed = QStringLiteral("feed/http://a.example/rss?x=1&y=2");
const QString kFolder = QStringLiteral("user/-/label/Tech News");

// Records how a call ended.
struct RecordingDelegate : GROperationDelegate {
    // Every outcome, success or failure, is appended in arrival order, so a delegate shared by
    // several operations keeps their history.
    void operationSucceedExecuted(GROperation *) override { outcomes.append("ok"); }
    void operationFailedExecutedWithError(GROperation *, const foundation::Error &error) override
    {
        // A failure is stored as "<domain> <code>", so an HTTP 500 reads "http 500" and tests
        // compare plain strings.
        outcomes.append(QStringLiteral("%1 %2").arg(error.domain()).arg(error.code()));
        lastError = error;
    }
    // Spins the event loop for up to 10 seconds until count outcomes in total have arrived. It
    // returns false on timeout, so the ASSERT around it stops the test instead of reading outcomes
    // that never came.
    bool waitFor(int count) { return QTest::qWaitFor([&] { return outcomes.size() >= count; }, 10000); }

    QStringList outcomes;
    foundation::Error lastError;
};

class GROperationTest : public ::testing::Test {
protected:
    // gBadRequestCount lives outside the fixture, so without this reset one test's 400 replies
    // would shift another test's every-fourth count.
    void SetUp() override { gBadRequestCount = 0; }

    // Going by its use below, the account supplies the token (currentToken) and counts token
    // requests. The service records each call and plays the reply set by setScript.
    FakeEditAccount account;
    EditService service;
    RecordingDelegate delegate;
};

// Drops the token "T" and "client" because the loop checks those through token() and client(). A
// QMap is sorted by key, so the comparison ignores the order in which fields were added.
QMap<QString, QString> fieldsWithoutTokenAndClient(const QVariantMap &params)
{
    QMap<QString, QString> fields;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (it.key() != "T" && it.key() != "client")
            fields.insert(it.key(), it.value().toString());
    }
    return fields;
}

TEST_F(GROperationTest, BuildersSetEndpointFieldsAndPriority)
{
    const QString read = "user/-/state/com.google/read";
    const QString kept = "user/-/state/com.google/kept-unread";
    struct Case {
        const char *name;
        std::function<void(GROperation &)> build;
        QString path;
        QMap<QString, QString> fields;
        int priority;
    };
    // Priorities in this table: edit-tag state changes are 4 for read and 5 for the rest,
    // mark-all-as-read is 3, disable-tag is 2, subscription edits are 1, and rename and share are
    // 6. A rename gets "dest" only when the source id has a slash and does not end in one. So
    // "Tech" and "user/-/label/" send just "s" and "t".
    const QList<Case> cases = {
        {"read", [](GROperation &o) { o.setForMarkAsRead(kItem); }, "edit-tag",
         {{"i", kItem}, {"a", read}, {"ac", "edit"}}, 4},
        {"unread", [](GROperation &o) { o.setForMarkAsUnread(kItem); }, "edit-tag",
         {{"i", kItem}, {"r", read}, {"ac", "edit"}}, 4},
        {"starred", [](GROperation &o) { o.setForMarkAsStarred(kItem); }, "edit-tag",
         {{"i", kItem}, {"a", "user/-/state/com.google/starred"}, {"ac", "edit"}}, 5},
        {"unstarred", [](GROperation &o) { o.setForMarkAsUnstarred(kItem); }, "edit-tag",
         {{"i", kItem}, {"r", "user/-/state/com.google/starred"}, {"ac", "edit"}}, 5},
        {"like", [](GROperation &o) { o.setForMarkAsLike(kItem); }, "edit-tag",
         {{"i", kItem}, {"a", "user/-/state/com.google/like"}, {"ac", "edit"}}, 5},
        {"unlike", [](GROperation &o) { o.setForMarkAsUnlike(kItem); }, "edit-tag",
         {{"i", kItem}, {"r", "user/-/state/com.google/like"}, {"ac", "edit"}}, 5},
        {"shared", [](GROperation &o) { o.setForMarkAsShared(kItem); }, "edit-tag",
         {{"i", kItem}, {"a", "user/-/state/com.google/broadcast"}, {"ac", "edit"}}, 5},
        {"unshared", [](GROperation &o) { o.setForMarkAsUnshared(kItem); }, "edit-tag",
         {{"i", kItem}, {"r", "user/-/state/com.google/broadcast"}, {"ac", "edit"}}, 5},
        {"add kept", [](GROperation &o) { o.setForAddToKeepUnread(kItem); }, "edit-tag",
         {{"i", kItem}, {"a", kept}, {"ac", "edit"}}, 5},
        {"remove kept", [](GROperation &o) { o.setForRemoveFromKeepUnread(kItem); }, "edit-tag",
         {{"i", kItem}, {"r", kept}, {"ac", "edit"}}, 5},
        {"mark all", [](GROperation &o) { o.setForMarkAllAsRead(kFolder); }, "mark-all-as-read", {{"s", kFolder}}, 3},
        {"disable", [](GROperation &o) { o.setForDisableTag(kFolder); }, "disable-tag",
         {{"s", kFolder}, {"ac", "disable-tags"}}, 2},
        {"subscribe", [](GROperation &o) { o.setForSubscribeFeed(kFeed, "A & B"); }, "subscription/edit",
         {{"s", kFeed}, {"t", "A & B"}, {"ac", "subscribe"}}, 1},
        {"unsubscribe", [](GROperation &o) { o.setForUnsubscribeFeed(kFeed); }, "subscription/edit",
         {{"s", kFeed}, {"ac", "unsubscribe"}}, 1},
        {"retitle feed", [](GROperation &o) { o.setForEditFeedTitle(kFeed, "New"); }, "subscription/edit",
         {{"s", kFeed}, {"t", "New"}, {"ac", "edit"}}, 1},
        {"add to folder", [](GROperation &o) { o.setForEditFeedAddToFolder(kFeed, kFolder); }, "subscription/edit",
         {{"s", kFeed}, {"a", kFolder}, {"ac", "edit"}}, 1},
        {"remove from folder", [](GROperation &o) { o.setForEditFeedRemoveFromFolder(kFeed, kFolder); },
         "subscription/edit", {{"s", kFeed}, {"r", kFolder}, {"ac", "edit"}}, 1},
        {"rename folder", [](GROperation &o) { o.setForEditFolder(kFolder, "Näws"); }, "rename-tag",
         {{"s", kFolder}, {"t", "Näws"}, {"dest", "user/-/label/Näws"}}, 6},
        {"rename id without slash", [](GROperation &o) { o.setForEditFolder("Tech", "News"); }, "rename-tag",
         {{"s", "Tech"}, {"t", "News"}}, 6},
        {"rename id ending in slash", [](GROperation &o) { o.setForEditFolder("user/-/label/", "News"); },
         "rename-tag", {{"s", "user/-/label/"}, {"t", "News"}}, 6},
        {"share", [](GROperation &o) {
             // The empty QString snippet is sent as an empty field, and the two booleans are sent
             // as "true" and "false".
             o.setForShareWithNotesTitle("T", "http://a.example/1", "Src", "http://a.example", QString(), "note",
                                         true, false);
         },
         "item/edit",
         {{"title", "T"}, {"url", "http://a.example/1"}, {"srcTitle", "Src"}, {"srcUrl", "http://a.example"},
          {"snippet", ""}, {"annotation", "note"}, {"share", "true"}, {"linkify", "false"}},
         6},
    };
    // Each case builds on a fresh operation, so no field from one builder can leak into the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GROperation operation;
        c.build(operation);
        EXPECT_EQ(operation.functionURL(), service.baseUrl() + "/reader/api/0/" + c.path);
        EXPECT_EQ(fieldsWithoutTokenAndClient(operation.params()), c.fields);
        EXPECT_EQ(operation.priority(), c.priority);
        // No call has been made here, so "token-1" is the token the account offers when the
        // operation is built.
        EXPECT_EQ(operation.token(), "token-1");
        EXPECT_EQ(operation.client(), "Quillfeed");
        EXPECT_TRUE(operation.followOperations().isEmpty());
    }
}

TEST_F(GROperationTest, SendsAnEscapedFormWithTheTokenOfTheMomentAndTheSignInHeader)
{
    auto operation = GROperation::create();
    operation->setForSubscribeFeed(kFeed, "Ünïcode & +plus");
    operation->setDelegate(&delegate);
    account.currentToken = "token-2"; // a token that arrived after the edit was made
    // startExecute marks the operation executing before any reply arrives. The call count of 1
    // below shows that the second start is ignored.
    operation->startExecute();
    EXPECT_TRUE(operation->isExecuting());
    operation->startExecute(); // running already: no second call
    ASSERT_TRUE(delegate.waitFor(1));

    EXPECT_EQ(delegate.outcomes, QStringList{"ok"});
    EXPECT_FALSE(operation->isExecuting());
    ASSERT_EQ(service.callCount(), 1);
    const EditService::Call call = service.calls().first();
    EXPECT_EQ(call.path, "/reader/api/0/subscription/edit");
    EXPECT_EQ(call.authorization, "GoogleLogin auth=auth-1");
    // The form carries token-2, not the token seen at build time, so the token is read when the
    // call is sent. The non-ASCII, "&" and "+" title arrives intact after form decoding.
    const QMap<QString, QString> expected{{"T", "token-2"},     {"client", "Quillfeed"}, {"s", kFeed},
                                          {"t", "Ünïcode & +plus"}, {"ac", "subscribe"}};
    EXPECT_EQ(call.form, expected);
    // description() is the text that goes to logs, so it must not include the token.
    EXPECT_FALSE(operation->description().contains("token-2")) << "logs never hold the token";
}

TEST_F(GROperationTest, StatusOtherThan200FailsWithAnHttpErrorAndTransportErrorsPassThrough)
{
    // Every call from here on gets status 500 with that body.
    service.setScript([](const EditService::Call &) { return FakeReply::status(500, "Server on fire"); });
    auto operation = GROperation::create();
    operation->setForMarkAsRead(kItem);
    operation->setDelegate(&delegate);
    operation->startExecute();
    ASSERT_TRUE(delegate.waitFor(1));
    // A status other than 200 becomes domain "http" with the status as its code and the reply body
    // as its description. The 500 does not touch the bad-request counter.
    EXPECT_EQ(delegate.outcomes.last(), "http 500");
    EXPECT_EQ(delegate.lastError.description(), "Server on fire");
    EXPECT_EQ(gBadRequestCount, 0);

    // The server is created and destroyed inside the braces, which leaves a base URL with nothing
    // listening on it.
    QString deadBase;
    {
        testsupport::FakeHttpServer gone;
        deadBase = gone.baseUrl();
    }
    auto unreachable = GROperation::create();
    // Only the URL is set, with no builder, and the operation still runs. Its transport failure
    // reaches the delegate with domain "url", not "http".
    unreachable->setFunctionURL(deadBase + "/reader/api/0/edit-tag");
    unreachable->setDelegate(&delegate);
    unreachable->startExecute();
    ASSERT_TRUE(delegate.waitFor(2));
    EXPECT_EQ(delegate.lastError.domain(), "url");
    EXPECT_FALSE(unreachable->isExecuting());
}

TEST_F(GROperationTest, EveryFourthBadRequestAsksForANewTokenWhateverSucceededBetween)
{
    // 400 400 200 400 400 | 400: the fourth 400 asks, the next counts from one again.
    const QList<int> statuses{400, 400, 200, 400, 400, 400};
    const QList<int> tokenRequestsAfter{0, 0, 0, 0, 1, 1};
    // Trace: 400 gives 1, 400 gives 2, 200 leaves 2, 400 gives 3. The next 400 is the fourth, so
    // it makes one token request and resets the count to 0. The last 400 counts 1 again.
    const QList<int> countAfter{1, 2, 2, 3, 0, 1};
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        SCOPED_TRACE(i);
        const int status = statuses.at(i);
        service.setScript([status](const EditService::Call &) { return FakeReply::status(status, "Bad"); });
        auto operation = GROperation::create();
        operation->setForMarkAsStarred(kItem);
        operation->setDelegate(&delegate);
        operation->startExecute();
        // The delegate is shared across iterations, so iteration i waits for i + 1 outcomes in
        // total.
        ASSERT_TRUE(delegate.waitFor(int(i) + 1));
        EXPECT_EQ(delegate.outcomes.last(), status == 200 ? QStringLiteral("ok") : "http " + QString::number(status));
        EXPECT_EQ(account.tokenRequests, tokenRequestsAfter.at(i));
        EXPECT_EQ(gBadRequestCount, countAfter.at(i));
    }
}

TEST_F(GROperationTest, KeepUnreadSendsTheFollowUpFirstAndItsOwnCallOnlyAfterIt)
{
    auto operation = GROperation::create();
    // The follow-up removes the read state, so the item is unread on the service before it is
    // added to kept-unread.
    operation->setForKeepUnread(kItem);
    ASSERT_EQ(operation->followOperations().size(), 1);
    EXPECT_EQ(operation->followOperations().first()->remove(), GROperation::ReadState);
    operation->setDelegate(&delegate);
    // Starting runs the follow-up first. The operation itself is not executing until the follow-up
    // has finished.
    operation->startExecute();
    EXPECT_FALSE(operation->isExecuting()) << "the follow-up runs, not the operation";
    ASSERT_TRUE(delegate.waitFor(1));

    // One "ok" for two calls: the delegate hears only from the outer operation, and its follow-up
    // list is emptied once the follow-up succeeds.
    EXPECT_EQ(delegate.outcomes, QStringList{"ok"});
    EXPECT_TRUE(operation->followOperations().isEmpty());
    const QList<EditService::Call> calls = service.calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.at(0).form.value("r"), GROperation::ReadState);
    EXPECT_EQ(calls.at(1).form.value("a"), "user/-/state/com.google/kept-unread");

    // Cancelling is the mirror case: its own call removes kept-unread, and its follow-up marks the
    // item read.
    auto cancel = GROperation::create();
    cancel->setForCancelKeepUnread(kItem);
    ASSERT_EQ(cancel->followOperations().size(), 1);
    EXPECT_TRUE(cancel->followOperations().first()->isMarkAsRead());
    EXPECT_EQ(cancel->remove(), "user/-/state/com.google/kept-unread");
}

TEST_F(GROperationTest, StoppingCancelsTheRunningCallAndItsFollowUps)
{
    auto operation = GROperation::create();
    operation->setForKeepUnread(kItem);
    operation->setDelegate(&delegate);
    operation->startExecute();
    // While the follow-up's call is in flight, stopExecute on the parent must reach it, or the
    // follow-up would keep running.
    EXPECT_TRUE(operation->followOperations().first()->isExecuting());
    operation->stopExecute();
    EXPECT_FALSE(operation->followOperations().first()->isExecuting());
}

} // namespace
