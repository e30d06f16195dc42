/*
 * Runs GREditQueue against the EditService, FakeEditAccount and RecordingQueueOwner doubles. Tests
 * check which calls reach the service and in what order, which RetryOperation records the store
 * keeps, and what the owner is told. SetUp opens the account's store and hands the fixture's queue
 * to the account and the owner, and tests then pump the event loop with QTest::qWaitFor until the
 * queue's operation list empties. tokenArrived replays stored records and resumes the queue, which
 * is how suspended or refused edits are sent again. relaunchStore reopens the store so tests see
 * only what was saved, and the outage tests drive a ManualClock to time stalled calls out.
 */
#include "reader/edits/EditTestDoubles.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/store/Context.h"
#include "reader/model/GRCoreData.h"
#include "reader/edits/GROperation.h"
#include "net/OWHttpRequest.h"
#include "reader/model/GRRetryOperation.h"
#include "support/FakeNetworkReachability.h"
#include "support/ManualClock.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <optional>

using testsupport::FakeReply;

namespace {

const QString kEmail = QStringLiteral("reader@example.com");
const QString kItem = QStringLiteral("tag:google.com,2005:reader/item/0000000000000001");
const QString kFeed = QStringLiteral("feed/http://a.example/rss");
const QString kFolder = QStringLiteral("user/-/label/Tech");

// Creates an operation and lets the builder fill it, so a test can queue a configured edit in one
// expression and keep the shared pointer to check isExecuting or executeTime later.
std::shared_ptr<GROperation> makeOperation(const std::function<void(GROperation &)> &build)
{
    auto operation = GROperation::create();
    build(*operation);
    return operation;
}

class GREditQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counter is global and outlives each fixture, so it is reset here and every test
        // counts from zero.
        gBadRequestCount = 0;
        // Every log line is kept in logged so tests can search it, as the give-up test does; the
        // sink captures this, which is why TearDown clears it before the fixture is destroyed.
        foundation::setLogSink([this](const QString &line) { logged.append(line); });
        ASSERT_TRUE(GRCoreData::openCoreData(kEmail));
        // The doubles need the queue: the account suspends it on a token request, and the owner
        // looks at it when a call ends to count calls still running.
        owner.queue = &queue;
        account.queue = &queue;
    }

    void TearDown() override
    {
        // Cancelling with Drop first stops any call still under way and writes nothing new into
        // the store that is closed and deleted right after.
        queue.cancelAllOperations(GREditQueue::PendingEdits::Drop);
        GRCoreData::closeDataBase();
        foundation::setLogSink({});
        // Removing the documents directory leaves nothing on disk for the next test's SetUp to
        // open.
        QDir(foundation::StandardPaths::documentsPath()).removeRecursively();
    }

    static store::Context *context() { return GRCoreData::sharedInstance()->managedObjectContext(); }

    // Fetches every stored RetryOperation from the queue's context, sorted by priorityLevel and
    // then executeTime, the replay order the tests compare against; an empty list means nothing is
    // left to send again.
    static QList<GRRetryOperation *> records()
    {
        QList<GRRetryOperation *> stored;
        for (store::ManagedObject *object : GRCoreData::fetchObjectsInContext(
                 context(), "RetryOperation", {}, {store::SortDescriptor("priorityLevel"), store::SortDescriptor("executeTime")}))
            stored.append(static_cast<GRRetryOperation *>(object));
        return stored;
    }

    // Saves and opens the account's store again, as a new launch would.
    static void relaunchStore()
    {
        // Saving first puts the context's pending changes into the file, so the reopened store
        // holds them.
        GRCoreData::safeSave(context());
        GRCoreData::closeDataBase();
        // A fatal assertion inside a helper only returns from the helper; the calling test carries
        // on after a failed reopen.
        ASSERT_TRUE(GRCoreData::openCoreData(kEmail));
    }

    bool waitUntilIdle()
    {
        // Pumps the event loop for up to 10 seconds until the queue holds no operation; returning
        // false on timeout lets tests ASSERT rather than read a half-finished queue.
        return QTest::qWaitFor([this] { return queue.operations().isEmpty(); }, 10000);
    }

    // A token reply, as the account handles it.
    void tokenArrived()
    {
        queue.retryUnfinishedOperations();
        queue.resumeOperations();
    }

    static QStringList paths(const QList<EditService::Call> &calls)
    {
        QStringList list;
        for (const EditService::Call &call : calls)
            list.append(call.path.section('/', 4, -1));
        return list;
    }

    QStringList logged;
    FakeEditAccount account;
    EditService service;
    RecordingQueueOwner owner;
    // Members are built in declaration order and destroyed in reverse, so the queue, which is
    // given a pointer to owner, is destroyed before owner, service and account.
    GREditQueue queue{&owner};
};

TEST_F(GREditQueueTest, EditsOfEveryKindReachTheServiceInOrderOneAtATime)
{
    const QList<std::function<void(GROperation &)>> builders = {
        [](GROperation &o) { o.setForMarkAsRead(kItem); },
        [](GROperation &o) { o.setForMarkAsStarred(kItem); },
        [](GROperation &o) { o.setForMarkAsUnlike(kItem); },
        [](GROperation &o) { o.setForMarkAsShared(kItem); },
        [](GROperation &o) { o.setForRemoveFromKeepUnread(kItem); },
        [](GROperation &o) { o.setForMarkAllAsRead(kFolder); },
        [](GROperation &o) { o.setForDisableTag(kFolder); },
        [](GROperation &o) { o.setForSubscribeFeed(kFeed, "A"); },
        [](GROperation &o) { o.setForEditFeedAddToFolder(kFeed, kFolder); },
        [](GROperation &o) { o.setForEditFolder(kFolder, "News"); },
        [](GROperation &o) { o.setForShareWithNotesTitle("T", "http://a.example/1", "S", "http://a.example", "x", "n", true, false); },
    };
    QList<std::shared_ptr<GROperation>> queued;
    for (const auto &build : builders) {
        queued.append(makeOperation(build));
        // Adding an edit to an idle queue that is not suspended starts it at once, which is why
        // the first is already executing when the loop ends and the second is not.
        queue.addOperatoin(queued.last());
    }
    EXPECT_TRUE(queued.first()->isExecuting());
    EXPECT_FALSE(queued.at(1)->isExecuting()) << "the second edit waits for the first";
    ASSERT_TRUE(waitUntilIdle());

    const QList<EditService::Call> calls = service.calls();
    ASSERT_EQ(calls.size(), queued.size());
    for (qsizetype i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        // functionURL carries the service base, so only its path is compared with the path the
        // service saw.
        EXPECT_EQ(QUrl(queued.at(i)->functionURL()).path(), calls.at(i).path);
        QMap<QString, QString> sent;
        // params holds QVariants while the decoded form holds strings, so each value is turned
        // into a string before the maps are compared.
        for (auto it = queued.at(i)->params().cbegin(); it != queued.at(i)->params().cend(); ++it)
            sent.insert(it.key(), it.value().toString());
        EXPECT_EQ(calls.at(i).form, sent);
        // Each call carries the account's token in field T, taken from FakeEditAccount's
        // currentToken.
        EXPECT_EQ(calls.at(i).form.value("T"), "token-1");
    }
    // One ended entry per edit shows that each call was reported once.
    EXPECT_EQ(owner.ended.size(), builders.size());
    EXPECT_TRUE(owner.ended.first().startsWith('+'));
    EXPECT_EQ(owner.runningAtEnd, 0);
    EXPECT_TRUE(records().isEmpty());
}

TEST_F(GREditQueueTest, AnEditQueuedWhileSuspendedStartsWhenTheTokenArrives)
{
    queue.suspendOperations();
    auto operation = makeOperation([](GROperation &o) { o.setForMarkAsRead(kItem); });
    queue.addOperatoin(operation);
    EXPECT_FALSE(operation->isExecuting());
    // Changing the token after queueing shows the token is read when the call starts, not when the
    // edit was queued.
    account.currentToken = "token-2";
    tokenArrived();
    EXPECT_TRUE(operation->isExecuting());
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(service.callCount(), 1);
    EXPECT_EQ(service.calls().first().form.value("T"), "token-2");
    EXPECT_EQ(owner.synchronizations, 1) << "nothing stored: the synchronisation starts at once";
    EXPECT_TRUE(owner.statuses.isEmpty());
}

TEST_F(GREditQueueTest, TheFourthBadRequestSuspendsTheQueueUntilTheNextToken)
{
    // Every call is refused with 400, so each edit ends as a failure and is stored for a later
    // replay.
    service.setScript([](const EditService::Call &) { return FakeReply::status(400, "Bad token"); });
    for (int i = 0; i < 5; ++i)
        queue.addOperatoin(makeOperation([](GROperation &o) { o.setForMarkAsStarred(kItem); }));
    // After four ended edits the queue stops: the account has been asked for one token and the
    // fifth edit sits unstarted.
    ASSERT_TRUE(QTest::qWaitFor([this] { return owner.ended.size() == 4; }, 10000));
    EXPECT_EQ(account.tokenRequests, 1);
    EXPECT_TRUE(queue.isOperationSuspend());
    ASSERT_EQ(queue.operations().size(), 1);
    EXPECT_FALSE(queue.operations().first()->isExecuting());
    EXPECT_EQ(records().size(), 5) << "each refused edit is stored, and so is the waiting one";

    service.setScript({});
    tokenArrived();
    ASSERT_TRUE(waitUntilIdle());
    // Worked: four calls before the suspension plus five on the replay give 9, so the waiting edit
    // and its record are sent once between them, not twice.
    EXPECT_EQ(service.callCount(), 9) << "the waiting edit and the four stored ones";
    EXPECT_TRUE(records().isEmpty());
    // A replay of stored records reports status 10 to the owner when it starts and 0 after it, and
    // one synchronisation follows.
    EXPECT_EQ(owner.statuses, (QList<int>{10, 0}));
    EXPECT_EQ(owner.synchronizations, 1);
}

TEST_F(GREditQueueTest, AFailedKeepUnreadIsStoredWhole_AndReplaysMarkUnreadFirstAfterRelaunch)
{
    // Only the mark-unread call (r is ReadState) is refused, with 503; any other call gets OK, so
    // the test sees keep-unread's first half fail.
    service.setScript([](const EditService::Call &call) {
        return call.form.value("r") == GROperation::ReadState ? FakeReply::status(503, "Busy") : FakeReply::text("OK");
    });
    auto keep = makeOperation([](GROperation &o) { o.setForKeepUnread(kItem); });
    queue.addOperatoin(keep);
    ASSERT_TRUE(waitUntilIdle());
    // Keep-unread goes out as a mark-unread call first, so its failure ends the edit with a single
    // failed edit-tag entry.
    EXPECT_EQ(owner.ended, QStringList{"-edit-tag"});
    EXPECT_EQ(service.callCount(), 1) << "the kept-unread call waits for the mark-unread call";

    relaunchStore();
    QList<GRRetryOperation *> stored = records();
    // The failure stores both halves: mark-unread at level 4 and kept-unread at level 5 with the
    // original's executeTime, so sorting by priorityLevel puts mark-unread first.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0)->priorityLevel(), 4);
    EXPECT_EQ(stored.at(0)->params().value("r"), GROperation::ReadState);
    EXPECT_EQ(stored.at(1)->priorityLevel(), 5);
    EXPECT_EQ(stored.at(1)->params().value("a"), "user/-/state/com.google/kept-unread");
    EXPECT_EQ(stored.at(1)->executeTime(), keep->executeTime());

    service.setScript({});
    // Suspending before the replay lets the test look at the queue after the records are loaded
    // but before any is sent.
    queue.suspendOperations();
    queue.retryUnfinishedOperations();
    EXPECT_EQ(owner.statuses, QList<int>{10});
    EXPECT_EQ(queue.retryOperations().size(), 2);
    EXPECT_EQ(queue.operations().first()->retryCount(), 1);
    queue.retryUnfinishedOperations(); // a second token reply before the first replay has run
    EXPECT_EQ(queue.operations().size(), 2) << "a record is queued once";
    EXPECT_EQ(records().size(), 2) << "stored edits stay stored until they have been sent";

    queue.resumeOperations();
    ASSERT_TRUE(waitUntilIdle());
    const QList<EditService::Call> calls = service.calls();
    // Three calls: the refused one before the relaunch, then mark-unread and kept-unread in that
    // order.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls.at(1).form.value("r"), GROperation::ReadState);
    EXPECT_EQ(calls.at(2).form.value("a"), "user/-/state/com.google/kept-unread");
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(owner.statuses, (QList<int>{10, 0}));
    EXPECT_EQ(owner.synchronizations, 1);
}

TEST_F(GREditQueueTest, AnEditTheServiceAlwaysRefusesIsGivenUpAfterThreeAttemptsAcrossLaunches)
{
    // The service refuses this edit every time, with a reason other than a bad token.
    service.setScript([](const EditService::Call &) { return FakeReply::status(400, "Error=InvalidItem"); });
    queue.addOperatoin(makeOperation([](GROperation &o) { o.setForMarkAsLike(kItem); }));
    ASSERT_TRUE(waitUntilIdle());
    // The first failure stores the edit with retryTimes 0; each relaunch and token reply then
    // replays it once more.
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records().first()->retryTimes(), 0);

    relaunchStore();
    tokenArrived();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(records().size(), 1);
    EXPECT_EQ(records().first()->retryTimes(), 1);

    relaunchStore();
    tokenArrived();
    ASSERT_TRUE(waitUntilIdle());
    // Worked: attempt 1 at queueing, attempt 2 after the first relaunch (retryTimes becomes 1),
    // attempt 3 after the second, after which the record is removed and one give-up line is
    // logged.
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(service.callCount(), 3);
    EXPECT_TRUE(logged.filter("given up after 3 attempts").size() == 1) << logged.join('\n').toStdString();

    relaunchStore();
    tokenArrived();
    EXPECT_EQ(service.callCount(), 3) << "nothing left to replay";
}

// How the service is down while the edits are tried.
struct Outage {
    const char *name;
    FakeReply reply;
    bool offline = false; // the device has no network
    bool stalls = false;  // no answer comes until the request times out
};

// GoogleTest calls this to print a parameter, so failure messages show the outage's name instead
// of the struct's bytes.
void PrintTo(const Outage &outage, std::ostream *out)
{
    *out << outage.name;
}

class GREditQueueOutageTest : public GREditQueueTest, public ::testing::WithParamInterface<Outage> {
protected:
    // Lets the queue run until it is empty, timing out each call on the clock when asked.
    bool runUntilIdle(testsupport::ManualClock &clock, bool timeOutCalls)
    {
        // Each pass waits for the queue to empty or for one more call to reach the service; ten
        // seconds with neither fails the run.
        while (!queue.operations().isEmpty()) {
            if (!QTest::qWaitFor([&] { return queue.operations().isEmpty() || service.callCount() > m_callsSeen; }, 10000))
                return false;
            if (service.callCount() > m_callsSeen) {
                m_callsSeen = service.callCount();
                // With timeOutCalls, the clock jumps one second past the request timeout for each
                // new call, so a call that gets no answer times out instead of holding the queue.
                if (timeOutCalls)
                    clock.advance(OWHttpRequest::DefaultRequestTimeout + std::chrono::seconds(1));
            }
        }
        return true;
    }

private:
    // Counted over the whole test: a call can reach the service before a round starts waiting
    // (its sender runs on a thread of its own), and must still be timed out.
    int m_callsSeen = 0;
};

TEST_P(GREditQueueOutageTest, EditsOutliveAnyNumberOfFailedAttemptsAndArriveOnceInOrderWhenTheServiceIsBack)
{
    testsupport::ManualClock clock;
    std::optional<testsupport::FakeNetworkReachability> network;
    // Offline cases hold the fake reachability for the whole outage; reset further down brings the
    // network back.
    if (GetParam().offline)
        network.emplace(testsupport::FakeNetworkReachability::Network::Offline);
    service.setScript([reply = GetParam().reply](const EditService::Call &) { return reply; });

    const QList<std::function<void(GROperation &)>> edits = {
        [](GROperation &o) { o.setForMarkAsStarred(kItem); },
        [](GROperation &o) { o.setForMarkAsLike(kItem); },
        [](GROperation &o) { o.setForMarkAsShared(kItem); },
    };
    for (const auto &build : edits) {
        // A second between edits gives each a distinct executeTime, so their order by age is
        // fixed.
        clock.advance(std::chrono::seconds(1));
        queue.addOperatoin(makeOperation(build));
    }
    ASSERT_TRUE(runUntilIdle(clock, GetParam().stalls));
    // Five more token replies, with a relaunch at the third, check that repeated failures of these
    // kinds never give an edit up, unlike the three-attempt limit on a refused edit.
    for (int refresh = 0; refresh < 5; ++refresh) {
        SCOPED_TRACE(refresh);
        if (refresh == 2)
            relaunchStore();
        tokenArrived();
        ASSERT_TRUE(runUntilIdle(clock, GetParam().stalls));
        ASSERT_EQ(records().size(), edits.size()) << "no edit is given up while the service is unreachable";
    }
    // Worked: one first round plus five replays, three edits each, gives 6 × 3 = 18 calls.
    EXPECT_EQ(service.callCount(), 6 * int(edits.size()));
    EXPECT_TRUE(logged.filter("given up").isEmpty());

    network.reset();
    service.setScript({});
    const int before = service.callCount();
    tokenArrived();
    ASSERT_TRUE(runUntilIdle(clock, false));
    const QList<EditService::Call> calls = service.calls().mid(before);
    QStringList states;
    for (const EditService::Call &call : calls)
        states.append(call.form.value("a").section('/', -1));
    // The shared edit carries the broadcast state, and the three edits arrive once each in the
    // order they were queued.
    EXPECT_EQ(states, (QStringList{"starred", "like", "broadcast"}));
    EXPECT_TRUE(records().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    FailureShapes, GREditQueueOutageTest,
    ::testing::Values(Outage{"server error", FakeReply::status(500, "Internal error")},
                      Outage{"unavailable", FakeReply::status(503, "Down for maintenance")},
                      Outage{"rate limited", FakeReply::status(429, "Slow down")},
                      Outage{"expired sign-in", FakeReply::status(401, "Unauthorized")},
                      Outage{"connection lost", FakeReply::text("OK").dropped()},
                      Outage{"no network", FakeReply::text("OK").dropped(), true},
                      // The answer is late enough for the clock to time the call out first, and early
                      // enough not to hold every server thread.
                      Outage{"timed out", FakeReply::text("OK").delayedBy(std::chrono::seconds(3)), false, true}),
    [](const ::testing::TestParamInfo<Outage> &param) {
        std::string name = param.param.name;
        // GoogleTest names may hold only letters, digits and underscores, so each other character
        // becomes an underscore: expired sign-in becomes expired_sign_in.
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

TEST_F(GREditQueueTest, PendingEditsAreStoredAtTerminationAndReplayByPriorityThenAge)
{
    // A 30-second answer keeps the first call under way while the queue is stopped.
    service.setScript([](const EditService::Call &) { return FakeReply::text("OK").delayedBy(std::chrono::seconds(30)); });
    auto running = makeOperation([](GROperation &o) { o.setForMarkAsStarred(kItem); });
    queue.addOperatoin(running);
    // Cancel-keep-unread brings a mark-read follow-up, which is stored as its own record.
    queue.addOperatoin(makeOperation([](GROperation &o) { o.setForCancelKeepUnread(kItem); }));
    queue.addOperatoin(makeOperation([](GROperation &o) { o.setForSubscribeFeed(kFeed, "A"); }));
    EXPECT_TRUE(running->isExecuting());

    // Storing the unfinished edits stops the running call but leaves all three in the queue.
    queue.restoreUnfinishedOperations();
    EXPECT_FALSE(running->isExecuting());
    EXPECT_EQ(queue.operations().size(), 3) << "the calls stay queued";
    queue.restoreUnfinishedOperations(); // twice stores nothing twice
    relaunchStore();

    QStringList order;
    for (GRRetryOperation *record : records())
        order.append(QString::number(record->priorityLevel()) + " " + QUrl(record->functionURL()).path().section('/', 4, -1));
    // Four records from three edits, sorted by level then age: the subscription first, the
    // mark-read follow-up at 4, then the two level-5 edits with the earlier-queued starred one
    // ahead.
    EXPECT_EQ(order, (QStringList{"1 subscription/edit", "4 edit-tag", "5 edit-tag", "5 edit-tag"}));
    const QList<GRRetryOperation *> stored = records();
    EXPECT_TRUE(stored.at(1)->params().value("a") == GROperation::ReadState) << "the mark-read follow-up";
    EXPECT_EQ(stored.at(2)->params().value("a"), "user/-/state/com.google/starred") << "older first";
}

TEST_F(GREditQueueTest, CancellingStoresPendingEditsUnlessTheAccountGoesAway)
{
    queue.suspendOperations();
    queue.addOperatoin(makeOperation([](GROperation &o) { o.setForMarkAsRead(kItem); }));
    queue.addOperatoin(makeOperation([](GROperation &o) { o.setForUnsubscribeFeed(kFeed); }));
    // Store turns both queued edits into records and empties the queue.
    queue.cancelAllOperations(GREditQueue::PendingEdits::Store);
    EXPECT_TRUE(queue.operations().isEmpty());
    EXPECT_TRUE(queue.isOperationSuspend()) << "cancelling leaves the suspension";
    EXPECT_EQ(records().size(), 2);

    // Cancelled during a replay: the replay's calls never end, yet the next replay synchronises.
    queue.retryUnfinishedOperations();
    // The replay loads both records as retry operations, which the next cancel discards without
    // writing them again.
    EXPECT_EQ(queue.retryOperations().size(), 2);
    queue.cancelAllOperations(GREditQueue::PendingEdits::Store);
    EXPECT_TRUE(queue.retryOperations().isEmpty());
    EXPECT_EQ(records().size(), 2) << "replayed records are kept, not stored twice";

    queue.addOperatoin(makeOperation([](GROperation &o) { o.setForMarkAsStarred(kItem); }));
    // Drop discards the starred edit without a record, so the store still holds the first two.
    queue.cancelAllOperations(GREditQueue::PendingEdits::Drop);
    EXPECT_EQ(records().size(), 2);
    EXPECT_EQ(service.callCount(), 0);

    tokenArrived();
    ASSERT_TRUE(waitUntilIdle());
    // The next token reply sends both stored edits and synchronises once, though the cancelled
    // replay never finished.
    EXPECT_EQ(service.callCount(), 2);
    EXPECT_EQ(owner.synchronizations, 1);
}

TEST_F(GREditQueueTest, AStoreWrittenBeforeRetryCountsWereKeptOpensAndReplays)
{
    // A record written through the current schema, then altered below to look like an older store.
    GRRetryOperation *old = GRRetryOperation::createNewRetryOperation();
    ASSERT_NE(old, nullptr);
    old->setFunctionURL(service.baseUrl() + "/reader/api/0/edit-tag");
    old->setParams({{"i", kItem}, {"a", GROperation::ReadState}, {"ac", "edit"}});
    old->setExecuteTime(QDateTime::currentDateTimeUtc());
    old->setPriorityLevel(4);
    GRCoreData::safeSave(context());
    const QString path = GRCoreData::sharedInstance()->storePath();
    GRCoreData::closeDataBase();
    {
        // Bring the file back to the previous schema.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "old-store");
        // A separate named connection edits the file while the store is closed; the block ends its
        // QSqlDatabase and QSqlQuery before removeDatabase, as Qt requires.
        database.setDatabaseName(path);
        ASSERT_TRUE(database.open());
        QSqlQuery query(database);
        // Dropping retryTimes and setting user_version to 1 leaves a file as the previous schema
        // wrote it, so the next open has to cope with the missing column.
        ASSERT_TRUE(query.exec("ALTER TABLE \"RetryOperation\" DROP COLUMN \"retryTimes\""));
        ASSERT_TRUE(query.exec("PRAGMA user_version=1"));
        query.finish();
        database.close();
    }
    QSqlDatabase::removeDatabase("old-store");

    ASSERT_TRUE(GRCoreData::openCoreData(kEmail)) << GRCoreData::lastOpenError().toString().toStdString();
    ASSERT_EQ(records().size(), 1);
    // The missing count reads as 0 and the record then replays like any other.
    EXPECT_EQ(records().first()->retryTimes(), 0);
    tokenArrived();
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(service.callCount(), 1);
    EXPECT_EQ(service.calls().first().form.value("i"), kItem);
    EXPECT_TRUE(records().isEmpty());
}

TEST_F(GREditQueueTest, AQueuedEditIsOnDiskWithItsFollowUpUntilBothAreSent)
{
    // What the file holds, whatever the queue's context has not saved.
    const auto recordsOnDisk = [] {
        // A second GRCoreData on the same file counts only saved rows, so the check sees whether
        // each record was written out, not just held in the queue's context.
        GRCoreData onDisk(GRCoreData::storeNameForEmail(kEmail), GRCoreData::SQLiteStoreType);
        return GRCoreData::countForObjectsInContext(onDisk.managedObjectContext(), "RetryOperation");
    };
    queue.suspendOperations(); // a token request is under way
    queue.addOperatoin(makeOperation([](GROperation &o) { o.setForKeepUnread(kItem); }));
    // Queueing alone writes both records to the file, before any token arrives.
    EXPECT_EQ(recordsOnDisk(), 2u) << "the edit and the mark-unread call that goes first";

    tokenArrived();
    // The replay adds nothing for records of an edit already in the queue, yet still synchronises.
    EXPECT_EQ(queue.operations().size(), 1) << "the replay leaves the queued edit's records alone";
    EXPECT_EQ(owner.synchronizations, 1);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(service.callCount(), 2);
    EXPECT_EQ(recordsOnDisk(), 0u) << "nothing is left to send again";
}

TEST_F(GREditQueueTest, EditsQueuedForASaveSoonAreSavedTogetherAfterTheTaskOrAtOnceWhenTheQueueIsCancelled)
{
    int saves = 0;
    QObject::connect(context(), &store::Context::didSave, [&saves] { ++saves; });
    queue.suspendOperations();
    {
        // While soon lives, adding edits defers the save to a posted event.
        const GREditQueue::SavingSoon soon(queue);
        queue.addOperatoin(makeOperation([](GROperation &o) { o.setForMarkAsRead(kItem); }));
        queue.addOperatoin(makeOperation([](GROperation &o) { o.setForMarkAsStarred(kItem); }));
    }
    EXPECT_EQ(saves, 0);
    // Delivering posted events runs the deferred save: one save for both edits, leaving no
    // changes.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(context()->hasChanges());

    // Without the scope, an edit is saved at once again.
    queue.addOperatoin(makeOperation([](GROperation &o) { o.setForMarkAsLike(kItem); }));
    EXPECT_EQ(saves, 2);

    // The account closes before the loop turns: nothing waits for it.
    {
        const GREditQueue::SavingSoon soon(queue);
        queue.addOperatoin(makeOperation([](GROperation &o) { o.setForMarkAsUnlike(kItem); }));
    }
    // Cancelling with Store saves at once, so the posted save finds nothing to do; worked: 1 for
    // the first scope, 2 for the edit without a scope, 3 for the cancel.
    queue.cancelAllOperations(GREditQueue::PendingEdits::Store);
    EXPECT_EQ(saves, 3);
    EXPECT_FALSE(context()->hasChanges());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(saves, 3);
}

TEST_F(GREditQueueTest, AFollowUpAlreadySentIsNotStoredAgainWhenItsEditStops)
{
    // The mark-unread call goes through; the kept-unread call after it is still under way.
    service.setScript([](const EditService::Call &call) {
        // The kept-unread call is held for 30 seconds while the mark-unread call before it is
        // answered at once.
        return call.form.value("a") == "user/-/state/com.google/kept-unread"
                   ? FakeReply::text("OK").delayedBy(std::chrono::seconds(30))
                   : FakeReply::text("OK");
    });
    auto keep = makeOperation([](GROperation &o) { o.setForKeepUnread(kItem); });
    queue.addOperatoin(keep);
    // Waits until the keep's follow-up list has emptied, the mark-unread call having been sent,
    // while the keep itself is still executing.
    ASSERT_TRUE(QTest::qWaitFor([&keep] { return keep->followOperations().isEmpty() && keep->isExecuting(); }, 10000));

    queue.cancelAllOperations(GREditQueue::PendingEdits::Store);
    relaunchStore();
    const QList<GRRetryOperation *> stored = records();
    ASSERT_EQ(stored.size(), 1) << "only the call that has not been answered";
    EXPECT_EQ(stored.first()->params().value("a"), "user/-/state/com.google/kept-unread");
}

} // namespace
