// The application launched behind a captive portal that answers one list call of the sync with its
// own sign-in page (a 200 HTML page) keeps every subscription and item of a realistic account.
#include "AppDelegateTest.h"

#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRTag.h"
#include "support/ReaderAccountSeed.h"

#include <QTest>
#include <optional>

namespace {

using testsupport::FakeReply;

// Replaces the fixture's two default feeds with the feeds of ReaderAccountSeed and turns item
// synchronising on, so that one list call lost to the portal would show up as missing
// subscriptions, labels or items in the stored counts.
class CaptivePortalTest : public AppDelegateTest {
protected:
    void SetUp() override
    {
        AppDelegateTest::SetUp();
        reader->removeSubscription(AlphaFeed);
        reader->removeSubscription(BetaFeed);
        // The seed is emplaced only after the default feeds are removed, so the fake service
        // serves the seeded feeds alone; that is why `seed` is an optional rather than a plain
        // member.
        seed.emplace(*reader);
        GRConfiguration::sharedInstance()->setSynchronizeItems(true);
    }
    void TearDown() override
    {
        // Item synchronising goes back off before the base teardown, so later tests do not
        // download items.
        GRConfiguration::sharedInstance()->setSynchronizeItems(false);
        AppDelegateTest::TearDown();
    }

    // What the store file holds, read through a connection of its own.
    static QString stored()
    {
        GRCoreData onDisk(GRCoreData::storeNameForEmail(Email), GRCoreData::SQLiteStoreType);
        store::Context *context = onDisk.managedObjectContext();
        // The subscription count comes first in the summary; the test parses it back with
        // `section(' ', 0, 0)`.
        return QStringLiteral("%1 subscriptions, %2 labels, %3 items")
            .arg(GRCoreData::countForObjectsInContext(context, "Tag", store::Predicate::equals("type", GRTag::SubscriptionType)))
            .arg(GRCoreData::countForObjectsInContext(context, "Tag", store::Predicate::equals("type", GRTag::LabelType)))
            .arg(GRCoreData::countForObjectsInContext(context, "Item"));
    }

    std::optional<ReaderAccountSeed> seed;
};

TEST_F(CaptivePortalTest, ALaunchWhoseListCallGetsThePortalsPageKeepsTheAccount)
{
    configureAccount();
    ASSERT_TRUE(launchSynced());
    const QString synced = stored();
    // `section(' ', 0, 0)` takes the leading number of the summary, so a summary of "12
    // subscriptions, 3 labels, 40 items" compares 12 against FeedCount.
    ASSERT_EQ(synced.section(' ', 0, 0).toInt(), ReaderAccountSeed::FeedCount) << qPrintable(synced);

    const FakeReply portal = FakeReply::text("<html><head><title>Guest Wi-Fi</title></head>"
                                             "<body><p>Accept the terms to go on.</p></body></html>",
                                             "text/html");
    // Each call gets the portal page on its own launch, and every launch starts from the store the
    // one before left, so every launch must keep `synced` intact.
    for (const char *call : {"subscription/list", "tag/list", "friend/list", "unread-count"}) {
        SCOPED_TRACE(call);
        const QByteArray path = QByteArray("/reader/api/0/") + call;
        // The count taken before the fault lets the wait see this launch's own request rather than
        // one from an earlier sync.
        const int callsBefore = reader->requestCount(path);
        reader->setFault(path, portal);
        launch();
        // Done once the faulted call has been made and the account is Idle again, that is, once
        // the sync has finished after the HTML answer; the limit is 30 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            GRAccount *account = GRAccount::currentAccount();
            return reader->requestCount(path) > callsBefore && account && account->status() == GRAccount::Idle;
        }, 30000));
        // The fault is cleared before the next iteration, so each launch meets the portal on
        // exactly one call.
        reader->clearFault(path);
        EXPECT_EQ(stored(), synced);
        EXPECT_EQ(int(GRAccount::currentAccount()->subscriptions().size()), ReaderAccountSeed::FeedCount);
    }
}

} // namespace
