/*
 * Checks that an account downloads the items of a list of tags one tag at a time, run against
 * FakeGoogleReader. In each test, feedWithItem makes feeds whose streams hold one item, and the
 * download is started through the account or through a GRDownloadAllItems object. The test then
 * waits for the account, or for the tag, to return to Idle. Three helpers record what happened: a
 * TagStartRefreshNotification observer collects the start order in `announced`, StatusLog records
 * each tag's status changes, and NoAlerts records error alerts. SetUp has to point the Reader
 * endpoint at the fake server before any request is made.
 */
#include "support/reader/ReaderAccountTest.h"

#include "net/Endpoints.h"
#include "platform/foundation/KeyValueChange.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/NotificationCenter.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/sync/GRDownloadAllItems.h"
#include "reader/sync/GRDownloadAllItemsDelegate.h"
#include "reader/GRErrorAlertPresenter.h"
#include "reader/GRErrorManager.h"
#include "reader/model/GRFeed.h"
#include "reader/sync/GRStreamRefresh.h"
#include "reader/model/GRTag.h"
#include "support/FakeGoogleReader.h"
#include "support/OtherThreadSave.h"

#include <QTest>
#include <QUrl>
#include <memory>
#include <vector>

using testsupport::FakeGoogleReader;
using testsupport::FakeReply;

namespace {

QByteArray streamPath(const QString &streamId)
{
    return "/reader/api/0/stream/contents/" + QUrl::toPercentEncoding(streamId);
}

// Notes every "status" change of the tags it watches as "<title> <status>".
class StatusLog : public foundation::KeyValueObserver {
public:
    // The observation is stored for as long as the log lives. Only new values are asked for, so
    // each entry names the status the tag has just moved to.
    void watch(GRTag *tag)
    {
        m_observations.emplace_back(tag, this, QStringLiteral("status"), foundation::KeyValueObservingOption::New);
    }
    void observeValueForKeyPath(const QString &, foundation::Observable *object, const foundation::KeyValueChange &change,
                                void *) override
    {
        // The cast is sound only because watch is the only way an observation is added.
        entries.append(static_cast<GRTag *>(object)->title() + ' ' + change.newValue.toString());
    }
    QStringList entries;

private:
    std::vector<foundation::KeyValueObservation> m_observations;
};

// Installs itself as the error manager's presenter for its lifetime. It calls dismissed at once,
// so code that waits for an alert to close carries on. The destructor unhooks it, so no later
// alert reaches a destroyed object.
class NoAlerts : public GRErrorAlertPresenter {
public:
    NoAlerts() { GRErrorManager::sharedInstance().setAlertPresenter(this); }
    ~NoAlerts() override { GRErrorManager::sharedInstance().setAlertPresenter(nullptr); }
    void showAlert(const QString &title, const QString &, const QString &, std::function<void()> dismissed) override
    {
        titles.append(title);
        dismissed();
    }
    QStringList titles;
};

class GRDownloadAllItemsTest : public ReaderAccountTest {
protected:
    void SetUp() override
    {
        ReaderAccountTest::SetUp();
        // The old base URL is saved so TearDown can restore it. Swapping in the server's address
        // sends every Reader request in the test to `reader`.
        m_base = Endpoints::sharedInstance().baseURL(Endpoints::Reader);
        Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader.server().baseUrl());
        account->setAuth(reader.auth());
        // Appends the tag's title each time this account posts a tag start, which records the
        // order in which tags were started.
        m_titlesToken = foundation::NotificationCenter::defaultCenter().addObserver(
            GRAccount::TagStartRefreshNotification, account,
            [this](const foundation::Notification &n) { announced.append(n.userInfo.value("title").toString()); });
    }
    void TearDown() override
    {
        // The observer's callback captures `this`, so it is removed before the fixture goes away.
        foundation::NotificationCenter::defaultCenter().removeObserver(m_titlesToken);
        Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, m_base);
        ReaderAccountTest::TearDown();
    }

    // A subscription whose stream holds one item.
    GRFeed *feedWithItem(const QString &name)
    {
        const QString address = "http://" + name + ".example/rss";
        GRFeed *feed = makeFeed(address, name);
        reader.setStreamContents("feed/" + address,
                                 QStringLiteral(R"({"id":"feed/%1","items":[{"id":"tag:google.com,2005:reader/item/%2",)"
                                                R"("crawlTimeMsec":"1300000900000","timestampUsec":"1300000900000000",)"
                                                R"("categories":[],"title":"%3","origin":{"streamId":"feed/%1"}}]})")
                                     .arg(address, QString::number(qHash(name), 16), name)
                                     .toUtf8());
        return feed;
    }
    // Counts only the requests sent to this tag's stream path.
    int requests(GRTag *tag) const { return reader.requestCount(streamPath(tag->id())); }

    bool waitForIdleAccount()
    {
        // Returns false once 15 s pass, so callers ASSERT on the result rather than hang.
        return QTest::qWaitFor([this] { return account->status() == GRAccount::Idle; }, 15000);
    }

    FakeGoogleReader reader;
    QStringList announced;

private:
    QString m_base;
    foundation::NotificationCenter::ObserverToken m_titlesToken = 0;
};

TEST_F(GRDownloadAllItemsTest, RefreshesEveryTagOneAfterAnotherWhileTheAccountIsBusy)
{
    const QList<GRTag *> tags = {feedWithItem("a"), feedWithItem("b"), feedWithItem("c")};
    GRCoreData::save(context);
    StatusLog log;
    for (GRTag *tag : tags)
        log.watch(tag);
    NoAlerts alerts;

    // The account switches to DownloadingItems before the start call returns.
    account->startDownloadAllItemsByTags(tags);
    EXPECT_EQ(account->status(), GRAccount::DownloadingItems);
    ASSERT_TRUE(waitForIdleAccount());

    EXPECT_EQ(announced, QStringList({"a", "b", "c"}));
    // Each tag starts only once the one before is back to 0.
    EXPECT_EQ(log.entries, QStringList({"a 17", "a 0", "b 17", "b 0", "c 17", "c 0"}));
    // Exactly one request per tag shows that no tag was fetched twice.
    for (GRTag *tag : tags) {
        EXPECT_EQ(requests(tag), 1) << tag->title().toStdString();
        EXPECT_EQ(tag->items().size(), 1) << tag->title().toStdString();
    }
    EXPECT_TRUE(alerts.titles.isEmpty());
}

TEST_F(GRDownloadAllItemsTest, AFailingTagDoesNotStallTheOthersAndShowsNoAlert)
{
    GRFeed *a = feedWithItem("a");
    GRFeed *b = feedWithItem("b");
    GRFeed *c = feedWithItem("c");
    GRCoreData::save(context);
    // Only b's stream fails, with a 500 reply. a and c still finish, and the download must not
    // turn the failure into an alert.
    reader.setFault(streamPath(b->id()), FakeReply::status(500, "down"));
    NoAlerts alerts;

    account->startDownloadAllItemsByTags({a, b, c});
    ASSERT_TRUE(waitForIdleAccount());

    EXPECT_EQ(announced, QStringList({"a", "b", "c"}));
    EXPECT_EQ(a->items().size(), 1);
    EXPECT_TRUE(b->items().isEmpty());
    EXPECT_EQ(c->items().size(), 1);
    EXPECT_TRUE(alerts.titles.isEmpty());
}

TEST_F(GRDownloadAllItemsTest, SkipsTagsThatCannotOrNeedNotRefresh)
{
    GRFeed *deleted = feedWithItem("deleted");
    // Four tags that must be skipped: one marked deleted, one already in a load-more refresh, one
    // updated just now with an unread item, and one with type 6.
    deleted->setHasDeleted(true);
    GRFeed *busy = feedWithItem("busy");
    busy->setStatus(GRTag::RefreshLoadMore);
    GRFeed *fresh = feedWithItem("fresh");
    fresh->setUpdatedDate(QDateTime::currentDateTimeUtc());
    fresh->setUnreadItemsCount(1);
    GRFeed *recommended = feedWithItem("recommended");
    recommended->setType(6);
    GRCoreData::save(context);
    // Confirms that "fresh" really fails needAutoRefresh, so the skip is not an accident of the
    // setup.
    ASSERT_FALSE(fresh->needAutoRefresh());

    // Nothing qualifies: the download ends before the start returns.
    account->startDownloadAllItemsByTags({deleted, busy, fresh, recommended});
    EXPECT_EQ(account->status(), GRAccount::Idle);
    EXPECT_TRUE(announced.isEmpty());
    // The busy tag's own refresh is left running, not taken over.
    EXPECT_EQ(busy->status(), GRTag::RefreshLoadMore);

    // The qualifying tag after them is still refreshed.
    GRFeed *due = feedWithItem("due");
    // The same four tags are placed ahead of `due`, to show that skipping them does not stop the
    // walk through the list.
    account->startDownloadAllItemsByTags({deleted, busy, fresh, recommended, due});
    ASSERT_TRUE(waitForIdleAccount());
    EXPECT_EQ(announced, QStringList({"due"}));
    for (GRTag *skipped : {static_cast<GRTag *>(deleted), static_cast<GRTag *>(fresh), static_cast<GRTag *>(recommended)})
        EXPECT_EQ(requests(skipped), 0) << skipped->title().toStdString();
    EXPECT_EQ(due->items().size(), 1);

    // An empty list leaves even the status alone.
    account->setStatus(GRAccount::UnreadCounts);
    account->startDownloadAllItemsByTags({});
    EXPECT_EQ(account->status(), GRAccount::UnreadCounts);
    account->setStatus(GRAccount::Idle);
}

TEST_F(GRDownloadAllItemsTest, StoppingCancelsTheRunningTagAndForgetsThePendingOnes)
{
    GRFeed *a = feedWithItem("a");
    GRFeed *b = feedWithItem("b");
    GRFeed *c = feedWithItem("c");
    GRCoreData::save(context);
    // The 300 ms delay keeps a's request open while the stop is issued.
    reader.setFault(streamPath(a->id()), FakeReply::status(500).delayedBy(std::chrono::milliseconds(300)));

    // Both ways of stopping are tried: stopping the download and cancelling every request.
    for (const bool byCancellingEverything : {false, true}) {
        announced.clear();
        account->startDownloadAllItemsByTags({a, b, c});
        ASSERT_EQ(a->status(), GRTag::RefreshNewest);
        if (byCancellingEverything)
            account->cancelAllRequests();
        else
            account->stopDownloadAllItems();
        EXPECT_EQ(account->status(), GRAccount::Idle);
        EXPECT_EQ(a->status(), GRTag::Idle);
        // After either way of stopping, the tag reports that it was cancelled by hand.
        EXPECT_TRUE(a->cancelAllManually());
    }

    // A refresh of its own, run to its end, shows that nothing else started meanwhile.
    GRFeed *other = feedWithItem("other");
    // Running another tag's refresh to its end gives a's delayed reply and any queued starts time
    // to show up.
    other->refreshItemsType(GRTag::RefreshNewest, 2);
    ASSERT_TRUE(QTest::qWaitFor([other] { return other->status() == GRTag::Idle; }, 15000));
    // `announced` was cleared at the top of the last pass, so this single "a" is the start made in
    // that pass; b and c were never begun.
    EXPECT_EQ(announced, QStringList({"a"}));
    EXPECT_EQ(requests(b) + requests(c), 0);
    EXPECT_EQ(account->status(), GRAccount::Idle);
}

class FinishCounter : public GRDownloadAllItemsDelegate {
public:
    // Counts the delegate's finish calls, so the test can see the download report its end only
    // once, after the last pending tag.
    void downloadAllItemsFinishedDownload(GRDownloadAllItems *) override { ++finished; }
    int finished = 0;
};

TEST_F(GRDownloadAllItemsTest, APauseLetsTheRunningTagFinishButStartsNoOther)
{
    GRFeed *a = feedWithItem("a");
    GRFeed *b = feedWithItem("b");
    GRCoreData::save(context);
    FinishCounter delegate;
    GRDownloadAllItems download({a, b});
    download.setDelegate(&delegate);

    download.startRefresh();
    // The pause comes after a has already started, so a runs on while b stays queued.
    download.setPaused(true);
    EXPECT_EQ(download.refreshingTags(), QSet<GRTag *>({a}));
    ASSERT_TRUE(QTest::qWaitFor([a] { return a->status() == GRTag::Idle; }, 15000));
    EXPECT_TRUE(download.refreshingTags().isEmpty());
    EXPECT_EQ(download.pendingCount(), 1);
    EXPECT_EQ(b->status(), GRTag::Idle);
    EXPECT_EQ(delegate.finished, 0);

    // Resuming starts the next pending tag at once, before setPaused returns.
    download.setPaused(false);
    EXPECT_EQ(b->status(), GRTag::RefreshNewest);
    ASSERT_TRUE(QTest::qWaitFor([b] { return b->status() == GRTag::Idle; }, 15000));
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_EQ(b->items().size(), 1);
}

TEST_F(GRDownloadAllItemsTest, AFinishedTagKeepsTheChangesNotSavedYet)
{
    GRFeed *a = feedWithItem("a");
    GRCoreData::save(context);
    // Downloaded once already, and its items on hand: the next download brings nothing new.
    account->startDownloadAllItemsByTags({a});
    ASSERT_TRUE(waitForIdleAccount());
    ASSERT_EQ(a->items().size(), 1);
    // Marks a as needing a refresh, so the second start refreshes it again.
    a->setNeedRefresh(true);
    GRCoreData::save(context);

    // The import waits for the save lock, held by another save, while the user retitles the feed.
    testsupport::OtherThreadSave otherSave;
    account->startDownloadAllItemsByTags({a});
    // The result is checked only after release, so the other save is let go even if the wait timed
    // out.
    const bool imported = QTest::qWaitFor([a] { return a->streamRefresh().httpRequest() == nullptr; }, 15000);
    // The title is changed while the import is blocked and before anything is saved.
    a->setTitle("Renamed meanwhile");
    otherSave.release();
    ASSERT_TRUE(imported);

    ASSERT_TRUE(waitForIdleAccount());
    EXPECT_EQ(a->items().size(), 1);
    // The import's merge keeps the unsaved title instead of overwriting it with the stored one.
    EXPECT_EQ(a->title(), "Renamed meanwhile");
}

} // namespace
