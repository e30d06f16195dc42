// A reply that is not the answer to its call (a captive portal's or a proxy's page, a service's
// error object, the list of another call) changes nothing: after it, the store and the picture
// folders hold what the last good synchronisation of the realistic account left there.
#include "support/ReaderAccountSeed.h"
#include "SyncDriver.h"
#include "SyncedAccountTest.h"

#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reader/sync/GRStreamRefresh.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QThreadPool>
#include <optional>

namespace {

using testsupport::FakeReply;

// Prefix of every API call that a fault is set on.
const QByteArray Api = "/reader/api/0/";
// Index of the seed feed whose first three items get offline copies.
constexpr int OfflineFeed = 1;

class BadRepliesTest : public SyncedAccountTest {
protected:
    void SetUp() override
    {
        SyncedAccountTest::SetUp();
        // The seed is optional so it can be built only once SetUp has the fake reader.
        seed.emplace(*reader);
        SyncDriver driver(*account);
        // A full good synchronisation comes first, so every case starts from a known stored
        // account.
        ASSERT_TRUE(driver.refresh()) << driver.failures().join(", ").toStdString();
        keepOfflineCopies();
    }

    // Full texts and thumbnails of some items, as offline reading leaves them.
    void keepOfflineCopies()
    {
        // The thumbnail folder may not exist yet, and the files are written straight into it.
        QDir().mkpath(account->dictoryForDownloadedThumbImage());
        for (int index = 0; index < 3; ++index) {
            GRItem *item = tag(seed->feedId(OfflineFeed))->getItemById(ReaderAccountSeed::itemId(OfflineFeed, index));
            ASSERT_NE(item, nullptr);
            item->setFullText(QStringLiteral("<p>The whole article %1</p>").arg(index));
            const QString thumbnail = QStringLiteral("offline-%1.jpg").arg(index);
            QFile file(account->pathForDownloadedThumbImage(thumbnail));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("picture bytes");
            item->setThumbPictureName(thumbnail);
        }
        // Saved so that storedAccount, which reopens the store, sees these copies.
        GRCoreData::save(account->context());
    }

    // The account as the store file and the picture folders hold it, read after reopening the
    // store; the account is signed in again for the next request.
    QStringList storedAccount()
    {
        QThreadPool::globalInstance()->waitForDone(); // files of deleted items go off the main thread
        // Closing and reopening makes the lines reflect the file, not the live context.
        closeAccount();
        openAccount();
        account->setAuth(reader->auth());
        // Each tag's fields and each item's offline copy become one line apiece; sorting makes the
        // list independent of the order things come in.
        QStringList lines{QStringLiteral("order %1").arg(account->rootSubscriptionOrdering())};
        for (GRTag *each : account->tags()) {
            lines.append(QStringLiteral("tag %1 type %2 sortid %3 title %4 unread %5 ordering %6 parents %7 "
                                        "continuation %8 refresh %9")
                             .arg(each->id())
                             .arg(each->type())
                             .arg(each->sortid(), each->title())
                             .arg(each->unreadCount())
                             .arg(each->subscriptionOrdering(), ids(each->parents()).join(','),
                                  each->continuation())
                             .arg(each->needRefresh()));
            for (GRItem *item : each->items())
                lines.append(QStringLiteral("item %1 in %2: %3 %4")
                                 .arg(item->id(), each->id(), item->fullText(), item->thumbPictureName()));
        }
        for (const QString &folder : {account->dictoryForDownloadedImage(), account->dictoryForDownloadedThumbImage()})
            for (const QString &file : QDir(folder).entryList(QDir::Files))
                lines.append(QStringLiteral("file %1").arg(file));
        lines.sort();
        return lines;
    }

    std::optional<ReaderAccountSeed> seed;
};

TEST_F(BadRepliesTest, AListReplyThatIsNotTheListAskedForChangesNothing)
{
    const FakeReply portal = FakeReply::text("<html><head><title>Hotel Wi-Fi</title></head>"
                                             "<body><form action=\"/login\">Sign in</form></body></html>",
                                             "text/html");
    const FakeReply json = FakeReply::text(R"({"error": "Sign in to use the network"})", "application/json");
    // Each case sends one request with one faulty reply; succeeds tells whether the driver should
    // record that kind as succeeded.
    const struct {
        const char *name;
        QByteArray call;
        FakeReply reply;
        int kind;
        bool succeeds; // an unusable unread-count reply ends well, with no count synced
    } cases[] = {
        {"portal for the subscriptions", "subscription/list", portal, GRAccount::SubscriptionList, false},
        {"portal for the labels", "tag/list", portal, GRAccount::TagList, false},
        {"portal for the people", "friend/list", portal, GRAccount::FriendList, false},
        {"labels for the subscriptions", "subscription/list", FakeReply::text(reader->tagListXml(), "text/xml"),
         GRAccount::SubscriptionList, false},
        {"portal for the unread counts", "unread-count", portal, GRAccount::UnreadCounts, true},
        {"an error for the unread counts", "unread-count", json, GRAccount::UnreadCounts, true},
        {"no list of unread counts", "unread-count",
         FakeReply::text(R"({"max": 1000, "unreadcounts": null})", "application/json"), GRAccount::UnreadCounts, true},
    };
    // before is read fresh in every case, so each case is compared with the state the previous
    // case left.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = storedAccount();
        {
            // Gone before the store is read again, which closes the account it drives.
            SyncDriver driver(*account);
            // The fault replaces the service's reply to that call until it is cleared.
            reader->setFault(Api + c.call, c.reply);
            switch (c.kind) {
            case GRAccount::SubscriptionList: account->requestSubscriptionList(); break;
            case GRAccount::TagList: account->requestTagList(); break;
            case GRAccount::FriendList: account->requestFriendList(); break;
            // The default branch covers UnreadCounts, the only other kind among the cases.
            default: account->requestUnreadCount(); break;
            }
            // Waits up to ten seconds for an outcome, success or failure, and for the account to
            // be idle again.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return (!driver.failures().isEmpty() || !driver.succeeded().isEmpty()) && account->status() == GRAccount::Idle;
            }, 10000));
            EXPECT_EQ(driver.succeeded().contains(c.kind), c.succeeds) << driver.failures().join(", ").toStdString();
        }
        // Cleared before the next case, so only one call is faulty at a time.
        reader->clearFault(Api + c.call);
        // Comparing the joined text prints the whole differing account when the check fails.
        EXPECT_EQ(storedAccount().join('\n').toStdString(), before.join('\n').toStdString());
    }
}

TEST_F(BadRepliesTest, AStreamReplyWithoutItemsChangesNothing)
{
    const QString feedId = seed->feedId(OfflineFeed);
    // Three bodies without items: an empty object, an error object, and a continuation on its own.
    for (const QByteArray &body : {QByteArray("{}"), QByteArray(R"({"error": "Unauthorized"})"),
                                  QByteArray(R"({"continuation": "C20"})")}) {
        SCOPED_TRACE(body.constData());
        const QStringList before = storedAccount();
        // The feed's stream now answers with this body for the refresh below.
        reader->setStreamContents(feedId, body);
        // Asks for the newest items without any prompt, then waits for the tag to be idle.
        tag(feedId)->refreshItemsType(GRTag::RefreshNewest, GRStreamRefresh::PromptNever);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tag(feedId)->status() == GRTag::Idle; }, 10000));
        EXPECT_EQ(storedAccount().join('\n').toStdString(), before.join('\n').toStdString());
    }
}

} // namespace
