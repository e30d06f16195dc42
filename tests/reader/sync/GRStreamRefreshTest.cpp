/*
 * Checks GRStreamRefresh, the per-tag refresh that fetches one Reader stream-contents page and
 * imports its items into the store. Replies come from a FakeHttpServer route that is set again
 * before each refresh. streamJson builds replies in the service's shape; items are numbered by
 * small integers, which itemId turns into ids, and idsOf compares the resulting id sets. The
 * refresh helper starts a refresh and waits until the tag's status is back at 0. To stop or
 * supersede a running import, a test holds store::SaveLock's mutex so the import blocks at its
 * save, then releases it and waits for canceled() to clear.
 */
#include "support/reader/ReaderAccountTest.h"
#include "reader/RecordingErrorAlertPresenter.h"

#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "net/Endpoints.h"
#include "platform/foundation/KeyValueChange.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Observable.h"
#include "platform/store/Context.h"
#include "platform/store/SaveLock.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/sync/GRStreamImport.h"
#include "reader/sync/GRStreamRefresh.h"
#include "reader/model/GRTag.h"
#include "support/FakeGoogleReader.h"
#include "support/FakeHttpServer.h"
#include "support/FakeNetworkReachability.h"
#include "support/ManualClock.h"

#include <QFile>
#include <QMutexLocker>
#include <QThreadPool>
#include <QTest>
#include <optional>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;
using testsupport::ReceivedRequest;
using namespace std::chrono_literals;

namespace {

// SetUp registers this id with GRItemStateIDs, so the state and label stream ids built here match
// the ones the import uses.
const QString UserId = QStringLiteral("01723985647382910564");
const QByteArray StreamRoute = "/reader/api/0/stream/contents/*";

QString itemId(int n)
{
    // Multiplies n as an unsigned 64-bit value and prints it as 16 zero-padded hex digits, so
    // different small n give different ids of the same width.
    return QStringLiteral("tag:google.com,2005:reader/item/%1").arg(quint64(n) * 2654435761u, 16, 16, QChar('0'));
}

QString state(const QString &name)
{
    // For example, state("read") gives "user/01723985647382910564/state/com.google/read".
    return "user/" + UserId + "/state/com.google/" + name;
}

// n picks the id and title, `source` becomes origin.streamId, and `read` adds the read state to
// the item's categories.
struct StreamItem {
    int n;
    QString source = QStringLiteral("feed/http://a.example/rss");
    bool read = false;
};

// A stream contents reply as the service writes it.
QByteArray streamJson(const QList<StreamItem> &items, const QString &continuation = {})
{
    QStringList objects;
    // Items are written newest first: crawl starts at 1300000900000 ms and falls by 1000 per item.
    // timestampUsec adds "000" to the same digits, and published is crawl/1000; the second item,
    // for example, gets 1300000899000 and 1300000899.
    qint64 crawl = 1300000900000;
    for (const StreamItem &item : items) {
        // Every item is tagged with the reading-list and fresh states and with the Tech label, so
        // a label tag for Tech also claims these items.
        QStringList categories = {'"' + state("reading-list") + '"', '"' + state("fresh") + '"',
                                  "\"user/" + UserId + "/label/Tech\""};
        if (item.read)
            categories.append('"' + state("read") + '"');
        const QString site = item.source.mid(5).section('/', 0, 2) + '/';
        objects.append(QStringLiteral(
                           R"({"crawlTimeMsec":"%1","timestampUsec":"%1000","id":"%2","categories":[%3],)"
                           R"("title":"Article %4","published":%5,"updated":%5,)"
                           R"("alternate":[{"href":"http://a.example/%4","type":"text/html"}],)"
                           R"("summary":{"direction":"ltr","content":"<p>Text %4</p>"},"author":"Ann",)"
                           R"("comments":[],"annotations":[],)"
                           R"("origin":{"streamId":"%6","title":"Source","htmlUrl":"%7"}})")
                           .arg(crawl)
                           .arg(itemId(item.n), categories.join(','))
                           .arg(item.n)
                           .arg(crawl / 1000)
                           .arg(item.source, site));
        crawl -= 1000;
    }
    // The top-level id is always a.example's feed, whatever the items' sources. An empty
    // continuation leaves the key out altogether.
    QString json = R"({"direction":"ltr","id":"feed/http://a.example/rss","title":"A","updated":1300000900,"items":[)" +
                   objects.join(',') + "]";
    if (!continuation.isEmpty())
        json += R"(,"continuation":")" + continuation + '"';
    return (json + '}').toUtf8();
}

// Both ends are inclusive: numbered(10, 30) gives 21 items.
QList<StreamItem> numbered(int from, int to)
{
    QList<StreamItem> items;
    for (int n = from; n <= to; ++n)
        items.append(StreamItem{n});
    return items;
}

QSet<QString> idsOf(const QSet<GRItem *> &items)
{
    QSet<QString> ids;
    for (const GRItem *item : items)
        ids.insert(item->id());
    return ids;
}

QSet<QString> idsOf(const QList<int> &numbers)
{
    QSet<QString> ids;
    for (int n : numbers)
        ids.insert(itemId(n));
    return ids;
}

class GRStreamRefreshTest : public ReaderAccountTest {
protected:
    void SetUp() override
    {
        ReaderAccountTest::SetUp();
        GRItemStateIDs::setStateFullIDWithUserID(UserId);
        m_base = Endpoints::sharedInstance().baseURL(Endpoints::Reader);
        Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, server.baseUrl());
    }
    void TearDown() override
    {
        Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, m_base);
        ReaderAccountTest::TearDown();
    }

    static GRStreamRefresh &refreshOf(GRTag *tag) { return tag->streamRefresh(); }

    // Runs one refresh to its end (status back to 0).
    void refresh(GRTag *tag, int kind, const FakeReply &reply, int prompt = GRStreamRefresh::PromptNever)
    {
        // The route is set before the start, so the request that the start sends gets this reply.
        server.route("GET", StreamRoute, reply);
        tag->refreshItemsType(kind, prompt);
        // The status is set to the kind before refreshItemsType returns; the wait then runs until
        // it is back at 0.
        EXPECT_EQ(tag->status(), kind);
        ASSERT_TRUE(QTest::qWaitFor([tag] { return tag->status() == GRTag::Idle; }, 10000));
    }

    static FakeReply json(const QByteArray &body) { return FakeReply::text(body, "application/json"); }

    // Counts every Item in the account's context, whichever tag holds it, so this also shows items
    // left behind after a tag drops them.
    int storedItemCount() { return int(GRCoreData::countForObjectsInContext(context, "Item")); }

    FakeHttpServer server;

private:
    QString m_base;
};

} // namespace

TEST_F(GRStreamRefreshTest, NewestRefreshImportsTheStreamIntoTheTag)
{
    GRFeed *feed = makeFeed("http://a.example/rss", "A"); // not saved yet: the refresh saves it first
    // Item 2 is marked read, so two of the three items are unread.
    refresh(feed, 17, json(streamJson({{1}, {2, {}, true}, {3}}, "CJ2r8qfxvasC")));

    const ReceivedRequest request = server.lastRequest();
    EXPECT_EQ(request.path.toStdString(), "/reader/api/0/stream/contents/feed%2Fhttp%3A%2F%2Fa.example%2Frss"); // "." needs no escape on the wire
    const QMap<QString, QString> query = testsupport::FakeGoogleReader::decodeForm(request.query);
    EXPECT_EQ(query.value("client"), "Quillfeed");
    EXPECT_EQ(query.value("r"), "n");
    EXPECT_TRUE(query.contains("n") && query.contains("ck"));

    EXPECT_EQ(idsOf(feed->items()), idsOf({1, 2, 3}));
    EXPECT_EQ(feed->unreadItemsCount(), 2);
    EXPECT_EQ(feed->continuation(), "CJ2r8qfxvasC");
    // This is the crawlTimeMsec of the newest item, the first one in the reply.
    EXPECT_EQ(feed->latestTimestamp(), "1300000900000");
    EXPECT_EQ(feed->link(), "http://a.example/");
    EXPECT_TRUE(feed->hasUnloadImagesItem());
    EXPECT_FALSE(feed->needRefresh());
    EXPECT_TRUE(feed->updatedDate().isValid());
    EXPECT_TRUE(refreshOf(feed).lastError().isNull());
    EXPECT_EQ(storedItemCount(), 3);
}

TEST_F(GRStreamRefreshTest, WhichRefreshesDropTheItemsTheReplyLeavesOut)
{
    // The case table needs a reply at least this long to count as a full page.
    const int page = GRConfiguration::sharedInstance()->recentItemsCount();
    ASSERT_GT(page, 2);
    QList<int> fullPage;
    for (int n = 100; n < 100 + page; ++n)
        fullPage.append(n);
    QList<StreamItem> fullPageItems;
    for (int n : fullPage)
        fullPageItems.append(StreamItem{n, "feed/http://case.example/rss"});

    struct Case {
        const char *name;
        qint64 type;
        int kind;
        QByteArray reply;
        QList<int> expected;
        QString continuation;
    };
    const QList<StreamItem> two = {{3, "feed/http://case.example/rss"}, {4, "feed/http://case.example/rss"}};
    // Each tag first gets items 1 and 2 with continuation "first", then the case's refresh. The
    // expected sets show the rules: a kind-17 refresh of a subscription or folder replaces the
    // items, and a full kind-18 page does too. A recommended source, a part kind-18 page and kind
    // 20 add to the items instead. Only the part page keeps the old continuation.
    const Case cases[] = {
        {"newest of a subscription", GRTag::SubscriptionType, 17, streamJson(two), {3, 4}, {}},
        {"newest of a folder", GRTag::LabelType, 17, streamJson(two), {3, 4}, {}},
        {"newest of a recommended source", GRTag::RecommendedSourceType, 17, streamJson(two, "next"), {1, 2, 3, 4}, "next"},
        {"newer, a full page with a continuation", GRTag::SubscriptionType, 18, streamJson(fullPageItems, "next"), fullPage, "next"},
        {"newer, a part page", GRTag::SubscriptionType, 18, streamJson(two, "next"), {1, 2, 3, 4}, "first"},
        {"load more", GRTag::SubscriptionType, 20, streamJson(two, "next"), {1, 2, 3, 4}, "next"},
    };
    int made = 0;
    for (const Case &c : cases) {
        const QString id = QStringLiteral("feed/http://tag%1.example/rss").arg(++made);
        // Label cases get a label id under UserId. The others are feeds at tagN.example, and
        // setType then gives each one its case's type.
        GRTag *tag = c.type == GRTag::LabelType ? makeTag(c.type, "user/" + UserId + "/label/L" + QString::number(made))
                                                 : makeFeed(id.mid(5));
        tag->setType(c.type);
        GRCoreData::save(context);
        refresh(tag, 17, json(streamJson({{1, "feed/http://case.example/rss"}, {2, "feed/http://case.example/rss"}}, "first")));
        refresh(tag, c.kind, json(c.reply));
        EXPECT_EQ(idsOf(tag->items()), idsOf(c.expected)) << c.name;
        EXPECT_EQ(tag->continuation(), c.continuation) << c.name;
    }
}

TEST_F(GRStreamRefreshTest, DroppedItemsStayWhileAnotherTagHoldsThem)
{
    const QString source = "feed/http://a.example/rss";
    GRFeed *feed = makeFeed("http://a.example/rss", "A");
    GRTag *folder = makeTag(GRTag::LabelType, "user/" + UserId + "/label/Tech");
    GRTag *all = makeTag(GRTag::StateType, state("reading-list"));
    GRCoreData::save(context);

    // Items of a folder whose source subscription exists are kept there as redundant items.
    refresh(folder, 17, json(streamJson({{1, source}, {2, source}, {3, source}})));
    EXPECT_EQ(idsOf(feed->redundanceItems()), idsOf({1, 2, 3}));
    // The reading-list tag now also holds item 2, which matters when the feed later drops it.
    refresh(all, 17, json(streamJson({{2, source}})));
    // The feed's newest refresh finds its redundant items instead of making copies.
    refresh(feed, 17, json(streamJson({{1, source}})));
    EXPECT_EQ(idsOf(feed->items()), idsOf({1}));
    EXPECT_EQ(idsOf(feed->redundanceItems()), idsOf({2, 3}));

    GRItem *onScreen = feed->fetchItemById(itemId(1));
    ASSERT_NE(onScreen, nullptr);
    // Marks item 1 as in use by the folder, so the folder's next refresh must not drop it.
    folder->setUsingItem(onScreen);
    refresh(folder, 17, json(streamJson({{4, source}})));
    EXPECT_EQ(idsOf(folder->items()), idsOf({1, 4})); // the item on screen stays
    EXPECT_EQ(idsOf(all->items()), idsOf({2}));       // still held: stays in the store
    // The three are items 1, 2 and 4: 2 is still held by the reading list, while 3 had no holder
    // left.
    EXPECT_EQ(storedItemCount(), 3);                  // 3 was only a redundant copy: gone

    // A subscription keeps what it drops while another tag holds it.
    refresh(feed, 17, json(streamJson({})));
    EXPECT_TRUE(feed->items().isEmpty());
    EXPECT_TRUE(idsOf(feed->redundanceItems()).contains(itemId(1)));
}

TEST_F(GRStreamRefreshTest, AnItemListedTwiceIsStoredOnce)
{
    GRFeed *feed = makeFeed("http://a.example/rss");
    GRCoreData::save(context);
    // Item 1 appears twice, the second time marked read. It is stored once, and the read flag from
    // the later copy is the one kept.
    refresh(feed, 17, json(streamJson({{1}, {2}, {1, {}, true}})));
    EXPECT_EQ(feed->items().size(), 2);
    EXPECT_EQ(storedItemCount(), 2);
    EXPECT_TRUE(feed->fetchItemById(itemId(1))->read());
}

TEST_F(GRStreamRefreshTest, StoppingWhileTheRequestRunsEndsAtOnceAndImportsNothing)
{
    GRFeed *feed = makeFeed("http://a.example/rss");
    GRCoreData::save(context);
    // The 300 ms delay keeps the request open while the cancel is issued.
    server.route("GET", StreamRoute, json(streamJson({{1}})).delayedBy(300ms));
    GRStreamRefresh &refresh = refreshOf(feed);
    refresh.refreshItemsType(17, GRStreamRefresh::PromptEveryFailure);
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requestCount() == 1; }, 5000));
    refresh.cancelAllRequests();
    EXPECT_EQ(feed->status(), GRTag::Idle);
    EXPECT_TRUE(refresh.cancelAllManually());
    EXPECT_EQ(refresh.httpRequest(), nullptr);
    // Lets a late reply or queued event arrive, to show that nothing is imported after the cancel.
    QCoreApplication::processEvents();
    EXPECT_TRUE(feed->items().isEmpty());
    EXPECT_EQ(storedItemCount(), 0);

    // The next refresh clears the user's stop.
    server.route("GET", StreamRoute, json(streamJson({{1}})));
    refresh.refreshItemsType(17, GRStreamRefresh::PromptNever);
    // Starting a new refresh clears the by-hand flag before refreshItemsType returns.
    EXPECT_FALSE(refresh.cancelAllManually());
    ASSERT_TRUE(QTest::qWaitFor([feed] { return feed->status() == GRTag::Idle; }, 10000));
    EXPECT_EQ(idsOf(feed->items()), idsOf({1}));
}

TEST_F(GRStreamRefreshTest, StoppingDuringTheImportStoresNothing)
{
    GRFeed *feed = makeFeed("http://a.example/rss");
    GRCoreData::save(context);
    server.route("GET", StreamRoute, json(streamJson({{1}, {2}})));
    GRStreamRefresh &refresh = refreshOf(feed);
    {
        // The import can go as far as its save.
        QMutexLocker saves(&store::SaveLock::mutex());
        refresh.refreshItemsType(17, GRStreamRefresh::PromptNever);
        // httpRequest becoming null marks that the reply has arrived and the import has taken
        // over.
        ASSERT_TRUE(QTest::qWaitFor([&refresh] { return refresh.httpRequest() == nullptr; }, 5000));
        EXPECT_EQ(feed->status(), 17);
        refresh.cancelAllRequests();
        EXPECT_EQ(feed->status(), GRTag::Idle);
        // canceled stays true until the blocked import sees it, which can only happen after the
        // lock is released.
        EXPECT_TRUE(refresh.canceled());
    }
    ASSERT_TRUE(QTest::qWaitFor([&refresh] { return !refresh.canceled(); }, 10000));
    EXPECT_EQ(feed->status(), GRTag::Idle);
    EXPECT_TRUE(feed->items().isEmpty());
    EXPECT_EQ(storedItemCount(), 0);
}

TEST_F(GRStreamRefreshTest, AnImportStoppedAfterItsMergeKeepsThePictureFilesOfTheItemsThatStay)
{
    GRTag *label = makeTag(GRTag::LabelType, "user/" + UserId + "/label/Pictures");
    GRCoreData::save(context);
    refresh(label, 17, json(streamJson({{1}, {2}})));
    GRItem *kept = nullptr;
    for (GRItem *item : label->items())
        kept = item->id() == itemId(2) ? item : kept;
    ASSERT_NE(kept, nullptr);
    auto picture = std::make_shared<GRPicture>();
    picture->src = QStringLiteral("http://a.example/2.png");
    picture->file = QStringLiteral("TWO.png");
    kept->addPicturesObject(picture);
    kept->setThumbPictureName(QStringLiteral("TWO.png"));
    // Both the full image and the thumbnail file are written, so both deletion paths can be
    // checked.
    const QStringList files = {account->pathForDownloadedImage("TWO.png"), account->pathForDownloadedThumbImage("TWO.png")};
    for (const QString &path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("picture");
    }
    GRCoreData::save(context);

    // The newest refresh drops item 2 in its merge; it is stopped before its save.
    std::atomic<bool> merged = false;
    foundation::NotificationCenter &center = foundation::NotificationCenter::defaultCenter();
    const auto token = center.addObserver(GRItem::ParpareForDeletionNotification, nullptr,
                                          [&merged](const foundation::Notification &) { merged = true; });
    GRStreamRefresh &refresh = refreshOf(label);
    {
        QMutexLocker saves(&store::SaveLock::mutex());
        server.route("GET", StreamRoute, json(streamJson({{1}})));
        refresh.refreshItemsType(17, GRStreamRefresh::PromptNever);
        // Cancels only once the merge has dropped item 2, so the stop lands after the merge and
        // before the save.
        ASSERT_TRUE(QTest::qWaitFor([&merged] { return merged.load(); }, 10000));
        refresh.cancelAllRequests();
    }
    center.removeObserver(token);
    ASSERT_TRUE(QTest::qWaitFor([&refresh] { return !refresh.canceled(); }, 10000));
    // Waits for the pool's queued work, so any file removal has run before the files are checked.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_TRUE(label->items().contains(kept));
    for (const QString &path : files)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();

    // Saved, the drop takes the files with it.
    this->refresh(label, 17, json(streamJson({{1}})));
    EXPECT_FALSE(label->items().contains(kept));
    QThreadPool::globalInstance()->waitForDone();
    for (const QString &path : files)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}

namespace {

class StatusRecorder : public foundation::KeyValueObserver {
public:
    void observeValueForKeyPath(const QString &, foundation::Observable *object, const foundation::KeyValueChange &,
                                void *) override
    {
        // Reads the status through valueForKey at each change, so values lists the statuses in the
        // order they were set.
        values.append(object->valueForKey("status").toInt());
    }
    QList<int> values;
};

} // namespace

TEST_F(GRStreamRefreshTest, ANewRefreshSupersedesTheOneUnderWay)
{
    GRFeed *feed = makeFeed("http://a.example/rss");
    GRCoreData::save(context);
    StatusRecorder statuses;
    feed->addObserver(&statuses, "status", foundation::KeyValueObservingOption::New);
    GRStreamRefresh &refresh = refreshOf(feed);

    // Superseded while its request runs: its request is dropped.
    server.route("GET", StreamRoute, json(streamJson({{1}})).delayedBy(300ms));
    refresh.refreshItemsType(17, GRStreamRefresh::PromptNever);
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requestCount() == 1; }, 5000));
    // The kind-18 refresh supersedes the delayed kind-17 one. Only item 2 arrives, which shows the
    // older reply was dropped.
    this->refresh(feed, 18, json(streamJson({{2}})));
    EXPECT_EQ(idsOf(feed->items()), idsOf({2}));

    // Superseded during its import: it stores nothing and leaves the status to the newer one.
    statuses.values.clear();
    {
        QMutexLocker saves(&store::SaveLock::mutex());
        server.route("GET", StreamRoute, json(streamJson({{3}, {4}})));
        // Both imports block at the save lock. The second start makes the first one stale while
        // its import is still pending.
        refresh.refreshItemsType(17, GRStreamRefresh::PromptNever);
        ASSERT_TRUE(QTest::qWaitFor([&refresh] { return refresh.httpRequest() == nullptr; }, 5000));
        server.route("GET", StreamRoute, json(streamJson({{5}})));
        refresh.refreshItemsType(18, GRStreamRefresh::PromptNever);
        ASSERT_TRUE(QTest::qWaitFor([&refresh] { return refresh.httpRequest() == nullptr; }, 5000));
    }
    ASSERT_TRUE(QTest::qWaitFor([feed] { return feed->status() == GRTag::Idle; }, 10000));
    // 17, then 18, then 0: the superseded import did not set the status back by itself.
    EXPECT_EQ(statuses.values, (QList<int>{17, 18, 0}));
    // Item 2 stays because this kind-18 reply is a part page, and item 5 is added; items 3 and 4
    // from the superseded import never appear.
    EXPECT_EQ(idsOf(feed->items()), idsOf({2, 5}));
    EXPECT_EQ(storedItemCount(), 2);
    feed->removeObserver(&statuses, "status");
}

TEST_F(GRStreamRefreshTest, AMergedImportKeepsUnsavedValuesAndTransientFields)
{
    GRFeed *feed = makeFeed("http://a.example/rss", "A");
    GRCoreData::save(context);
    GRStreamRefresh &refresh = refreshOf(feed);
    {
        QMutexLocker saves(&store::SaveLock::mutex());
        server.route("GET", StreamRoute, json(streamJson({{1}, {2}}, "next")));
        refresh.refreshItemsType(17, GRStreamRefresh::PromptNever);
        ASSERT_TRUE(QTest::qWaitFor([&refresh] { return refresh.httpRequest() == nullptr; }, 5000));
        // Changed on screen while the import runs, not saved yet.
        feed->setTitle("Renamed");
        feed->setNeedRefresh(true);
        feed->setOperationCount(2);
        feed->setOperationStatus(GRTag::Subscribing);
        feed->setContentSnippet("snippet");
    }
    ASSERT_TRUE(QTest::qWaitFor([feed] { return feed->status() == GRTag::Idle; }, 10000));
    EXPECT_EQ(idsOf(feed->items()), idsOf({1, 2}));
    EXPECT_EQ(feed->continuation(), "next");
    EXPECT_EQ(feed->title(), "Renamed");
    EXPECT_TRUE(feed->needRefresh());
    EXPECT_EQ(feed->operationCount(), 2);
    EXPECT_EQ(feed->operationStatus(), GRTag::Subscribing);
    EXPECT_EQ(feed->contentSnippet(), "snippet");
}

TEST_F(GRStreamRefreshTest, FaultsEndTheRefreshWithAnErrorAndLeaveTheStoreAsItWas)
{
    struct Case {
        const char *name;
        FakeReply reply;
        QString domain;
        int code;
    };
    // A real reply of 21 items, cut in half to make the broken-JSON and dropped-connection cases.
    const QByteArray body = streamJson(numbered(10, 30), "later");
    const Case cases[] = {
        {"server error", FakeReply::text("Internal error").withStatus(500), "http", 500},
        {"not JSON", json("<html>proxy login</html>"), GRStreamImport::ErrorDomain, GRStreamImport::MalformedReply},
        {"cut JSON", json(body.left(body.size() / 2)), GRStreamImport::ErrorDomain, GRStreamImport::MalformedReply},
        {"not a stream", json("[1, 2]"), GRStreamImport::ErrorDomain, GRStreamImport::MalformedReply},
        {"items not a list", json(R"({"items": {"id": 1}})"), GRStreamImport::ErrorDomain, GRStreamImport::MalformedReply},
        {"no items", json("{}"), GRStreamImport::ErrorDomain, GRStreamImport::MalformedReply},
        {"an error object", json(R"({"error": "Unauthorized"})"), GRStreamImport::ErrorDomain, GRStreamImport::MalformedReply},
        {"null items", json(R"({"items": null, "continuation": "other"})"), GRStreamImport::ErrorDomain,
         GRStreamImport::MalformedReply},
        {"connection dropped mid-body", json(body).truncatedAt(body.size() / 2), "url", -1005},
    };
    GRFeed *feed = makeFeed("http://a.example/rss");
    GRCoreData::save(context);
    // A good first refresh gives each fault case a known state to compare against: items 1 and 2
    // and continuation "kept".
    refresh(feed, 17, json(streamJson({{1}, {2}}, "kept")));
    for (const Case &c : cases) {
        // Each fault must set lastError and leave the items, the continuation and the store count
        // as they were.
        refresh(feed, 17, c.reply);
        const foundation::Error &error = refreshOf(feed).lastError();
        EXPECT_EQ(error.domain(), c.domain) << c.name;
        EXPECT_EQ(error.code(), c.code) << c.name;
        EXPECT_FALSE(error.description().isEmpty()) << c.name;
        EXPECT_EQ(idsOf(feed->items()), idsOf({1, 2})) << c.name;
        EXPECT_EQ(feed->continuation(), "kept") << c.name;
        EXPECT_EQ(storedItemCount(), 2) << c.name;
    }
    // The last case, a dropped connection, reports this description.
    EXPECT_EQ(refreshOf(feed).lastError().description(), QString("The network connection was lost."));
    refresh(feed, 17, FakeReply::text("Internal error").withStatus(500));
    // For an HTTP error, the description is taken from the reply body.
    EXPECT_EQ(refreshOf(feed).lastError().description(), "Internal error");
}

TEST_F(GRStreamRefreshTest, ATimedOutRequestEndsTheRefresh)
{
    // The clock's advance drives the request's timeout, so the 2 s reply delay is never actually
    // waited out.
    testsupport::ManualClock clock;
    GRFeed *feed = makeFeed("http://a.example/rss");
    GRCoreData::save(context);
    server.route("GET", StreamRoute, json(streamJson({{1}})).delayedBy(2s));
    refreshOf(feed).refreshItemsType(17, GRStreamRefresh::PromptNever);
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requestCount() == 1; }, 5000));
    // 30 s passes the timeout while the reply is still delayed, so the refresh ends with TimedOut
    // and imports nothing.
    clock.advance(30s);
    ASSERT_TRUE(QTest::qWaitFor([feed] { return feed->status() == GRTag::Idle; }, 5000));
    EXPECT_EQ(refreshOf(feed).lastError().code(), foundation::Error::TimedOut);
    EXPECT_TRUE(feed->items().isEmpty());
}

TEST_F(GRStreamRefreshTest, PromptLevelsDecideWhichFailuresShowTheAlert)
{
    QString closedBase;
    {
        FakeHttpServer gone;
        closedBase = gone.baseUrl();
    }
    struct Case {
        int prompt;
        bool offline;
        bool alert;
    };
    // PromptEveryFailure always alerts. PromptUnlessOffline alerts only when online. PromptNever
    // never alerts.
    const Case cases[] = {
        {GRStreamRefresh::PromptEveryFailure, false, true}, {GRStreamRefresh::PromptUnlessOffline, false, true},
        {GRStreamRefresh::PromptNever, false, false},       {GRStreamRefresh::PromptEveryFailure, true, true},
        {GRStreamRefresh::PromptUnlessOffline, true, false}, {GRStreamRefresh::PromptNever, true, false},
    };
    GRFeed *feed = makeFeed("http://a.example/rss");
    GRCoreData::save(context);
    for (const Case &c : cases) {
        RecordingErrorAlertPresenter presenter;
        std::optional<testsupport::FakeNetworkReachability> network;
        if (c.offline) {
            // Offline cases combine a reachability set to offline with the refused address.
            // Together they give NotConnectedToInternet instead of the 503.
            network.emplace(testsupport::FakeNetworkReachability::Network::Offline);
            Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, closedBase);
        } else {
            Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, server.baseUrl());
        }
        refresh(feed, 18, FakeReply::text("Unavailable").withStatus(503), c.prompt);
        EXPECT_EQ(presenter.shown.size(), c.alert ? 1u : 0u) << c.prompt << " offline " << c.offline;
        const int expectedCode = c.offline ? int(foundation::Error::NotConnectedToInternet) : 503;
        EXPECT_EQ(refreshOf(feed).lastError().code(), expectedCode);
    }
}

TEST_F(GRStreamRefreshTest, RecommendedItemsAndSearchResultsRefreshToo)
{
    GRTag *recommended = makeTag(GRTag::RecommendedItemsType, "pop/topic/top/language/");
    refresh(recommended, 17, json(streamJson({{1}})));
    const QString path = QString::fromUtf8(server.lastRequest().path);
    // A recommended-items tag requests the recommended stream id from the current state ids, with
    // client "scroll".
    EXPECT_EQ(path, "/reader/api/0/stream/contents/" + GRUtility::urlEncode(GRItemStateIDs::current()->recommended));
    EXPECT_EQ(testsupport::FakeGoogleReader::decodeForm(server.lastRequest().query).value("client"), "scroll");
    EXPECT_EQ(idsOf(recommended->items()), idsOf({1}));

    // A feed of the search results lives in the in-memory store; its import goes there.
    GRCoreData::newMemoryInstance();
    store::Context *memory = GRCoreData::memoryInstance()->managedObjectContext();
    GRFeed *found = GRFeed::createNewFeedInManagedObjectContext(memory);
    found->setType(GRTag::SubscriptionType);
    found->setId("feed/http://found.example/rss");
    ASSERT_TRUE(found->isMemoryObject());
    refresh(found, 17, json(streamJson({{2, "feed/http://found.example/rss"}})));
    EXPECT_EQ(idsOf(found->items()), idsOf({2}));
    EXPECT_EQ(storedItemCount(), 1); // the account's store has only the recommended item
    GRCoreData::releaseMemoryInstance();
}

TEST_F(GRStreamRefreshTest, DeletingATagDuringItsImportStoresNothing)
{
    GRFeed *feed = makeFeed("http://a.example/rss");
    GRCoreData::save(context);
    server.route("GET", StreamRoute, json(streamJson({{1}, {2}})));
    GRStreamRefresh &refresh = feed->streamRefresh();
    {
        QMutexLocker saves(&store::SaveLock::mutex());
        feed->refreshItemsType(17, GRStreamRefresh::PromptNever);
        ASSERT_TRUE(QTest::qWaitFor([&refresh] { return refresh.httpRequest() == nullptr; }, 5000));
        // Deleting the tag sets it Idle at once, while its import is still waiting at the save
        // lock.
        GRTag::deleteTag(feed);
        EXPECT_EQ(feed->status(), GRTag::Idle);
    }
    // Once the lock is free, the import notices it was stopped and ends without storing anything.
    // The save then shows neither items nor the tag.
    ASSERT_TRUE(QTest::qWaitFor([&refresh] { return !refresh.canceled(); }, 10000));
    GRCoreData::save(context);
    EXPECT_EQ(storedItemCount(), 0);
    EXPECT_EQ(GRTag::fetchTagById("feed/http://a.example/rss", context), nullptr);
}

TEST_F(GRStreamRefreshTest, ItemObjectsOfUnexpectedShapesAreSkippedOrReadLeniently)
{
    GRFeed *feed = makeFeed("http://a.example/rss");
    GRCoreData::save(context);
    // Non-objects and the object without an id are skipped. The item with numeric id 5 and fields
    // of the wrong types is still taken, with id "5". The numeric continuation is read as "7", and
    // no error is set.
    const QByteArray reply = R"({"items": [1, "x", null, [], {"title": "no id"},
        {"id": 5, "categories": {"read": true}, "origin": "nowhere", "alternate": [3], "title": ["t"],
         "crawlTimeMsec": 12, "summary": "plain", "annotations": "none", "comments": 4},
        {"id": "tag:google.com,2005:reader/item/00000000000000aa", "crawlTimeMsec": "1300000900000"}],
        "continuation": 7})";
    refresh(feed, 17, json(reply));
    EXPECT_TRUE(refreshOf(feed).lastError().isNull());
    EXPECT_EQ(idsOf(feed->items()), (QSet<QString>{"5", "tag:google.com,2005:reader/item/00000000000000aa"}));
    EXPECT_EQ(feed->continuation(), "7");
    EXPECT_EQ(storedItemCount(), 2);
}
