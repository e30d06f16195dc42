/*
 * Tests of how an account sends its queued edits to the fake service. The fixture adds helpers
 * that wait for the operation queue to drain, count edits kept in the store for retry, and list
 * the item or stream each sent edit named. The cases cover a stale token refused and then
 * replaced, an edit-account provider cleared before the account reloads, and edits left pending
 * across closing and reopening the account.
 */
#include "reader/AccountSyncTest.h"

#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/edits/GREditAccount.h"
#include "reader/edits/GROperation.h"

#include <QTest>

namespace {

// Full item id with n zero-padded to 16 decimal digits; item(5) ends in 0000000000000005.
QString item(int n)
{
    return QStringLiteral("tag:google.com,2005:reader/item/%1").arg(n, 16, 10, QLatin1Char('0'));
}

class GRAccountEditsTest : public AccountSyncTest {
protected:
    void SetUp() override
    {
        AccountSyncTest::SetUp();
        // Reset for every test, so the final check counts only this test's bad requests.
        gBadRequestCount = 0;
    }

    // Waits until every queued edit has ended and the account is idle again.
    bool waitForEdits()
    {
        // The queue must empty first; waitForIdle then lets the last replies arrive.
        return QTest::qWaitFor([this] { return account->operations().isEmpty(); }, 10000) && waitForIdle();
    }

    // Counts RetryOperation objects in the shared store, where edits wait to be sent again.
    static int storedEdits()
    {
        return int(GRCoreData::countForObjectsInContext(GRCoreData::sharedInstance()->managedObjectContext(),
                                                        "RetryOperation"));
    }

    QStringList sentItems() const
    {
        QStringList items;
        // Mark edits name their item in "i" and subscribe edits their stream in "s"; "i" is used
        // when both are present.
        for (const QVariantMap &edit : reader->edits())
            items.append(edit.value("i", edit.value("s")).toString());
        return items;
    }
};

TEST_F(GRAccountEditsTest, AStaleTokenIsReplacedOnTheFourthRefusalAndTheRefusedEditsAreSentWithTheNewOne)
{
    // Five mark-as-read edits with a token the fake refuses. There must be one token request and
    // nine edit posts. The edit waiting when the new token arrives goes first, then items 1 to 4
    // from the store, oldest first. Every recorded edit carries the new token, and nothing stays
    // stored.
    account->setAuth(reader->auth());
    account->setToken("expired");
    for (int n = 1; n <= 5; ++n) {
        auto edit = GROperation::create();
        edit->setForMarkAsRead(item(n));
        account->addOperatoin(edit);
    }
    ASSERT_TRUE(waitForEdits());

    EXPECT_EQ(reader->requestCount("/reader/api/0/token"), 1);
    EXPECT_EQ(reader->requestCount("/reader/api/0/edit-tag"), 9) << "four refused, then five sent";
    EXPECT_EQ(sentItems(), (QStringList{item(5), item(1), item(2), item(3), item(4)}))
        << "the waiting edit goes first, then the stored ones by age";
    for (const QVariantMap &edit : reader->edits())
        EXPECT_EQ(edit.value("T"), account->token());
    EXPECT_EQ(storedEdits(), 0);
    EXPECT_TRUE(statuses.contains(GRAccount::ReplayingEdits));
    EXPECT_EQ(gBadRequestCount, 0);
}

TEST_F(GRAccountEditsTest, AnAccountMadeCurrentSendsItsEditsWhateverEditAccountWasInstalledBefore)
{
    // Something else (a stand-in, a former account) took over how edits find their account.
    GREditAccount::setCurrentProvider({});
    account = GRAccount::reloadCurrentAccount();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(GREditAccount::current(), account);

    account->setAuth(reader->auth());
    reader->setToken("token-1");
    account->setToken("token-1");
    auto edit = GROperation::create();
    edit->setForMarkAsRead(item(1));
    account->addOperatoin(edit);
    ASSERT_TRUE(waitForEdits());
    EXPECT_EQ(sentItems(), QStringList{item(1)}) << "sent with the account's token and sign-in";
}

TEST_F(GRAccountEditsTest, EditsPendingWhenTheAccountEndsAreReplayedByPriorityAfterTheStoreReopens)
{
    // Suspended, the account queues both edits without sending them.
    account->suspendOperations(); // a token request is under way
    auto starred = GROperation::create();
    starred->setForMarkAsStarred(item(1));
    account->addOperatoin(starred);
    auto subscribe = GROperation::create();
    subscribe->setForSubscribeFeed("feed/http://a.example.com/rss", "A");
    account->addOperatoin(subscribe);

    // The account ends and its store closes, as at a switch to another account and back.
    account->removeObserver(this, "status");
    account->setDelegate(nullptr);
    GRConfiguration::sharedInstance()->setCurrentAccountEmail({});
    EXPECT_EQ(GRAccount::reloadCurrentAccount(), nullptr);
    GRCoreData::closeDataBase();
    GRConfiguration::sharedInstance()->setCurrentAccountEmail(Email);
    account = GRAccount::reloadCurrentAccount();
    ASSERT_NE(account, nullptr);
    account->setDelegate(this);
    account->addObserver(this, "status");
    // Both edits survive in the store, and none has reached the service yet.
    EXPECT_EQ(storedEdits(), 2);
    EXPECT_TRUE(reader->edits().isEmpty());

    account->setAuth(reader->auth());
    // Requesting a token resumes sending. The subscribe, though added second, goes before the
    // star, because the order is by priority.
    account->requestToken();
    ASSERT_TRUE(waitForEdits());
    EXPECT_EQ(sentItems(), (QStringList{"feed/http://a.example.com/rss", item(1)}));
    EXPECT_EQ(storedEdits(), 0);
}

} // namespace
