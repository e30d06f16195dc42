/*
 * Tests GRTaglistArrangement, which builds the tag list's rows for an account from the feed sort
 * setting, the account's first-sort flag and the show-type setting. The fixture sets all three to
 * 0 or false before each test, so every case starts from the stored user order. Subscriptions,
 * states, friends and the combined list for each group are checked against fixed expected orders.
 */
#include "mainscreen/taglist/GRTaglistArrangement.h"

#include "core/GRConfiguration.h"
#include "mainscreen/taglist/GRGroup.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/QtPrinters.h"
#include "support/reader/ReaderAccountTest.h"

namespace {

class GRTaglistArrangementTest : public ReaderAccountTest {
protected:
    void SetUp() override
    {
        ReaderAccountTest::SetUp();
        // The configuration is shared, so each test sets these values itself instead of inheriting
        // them from earlier tests.
        configuration->setTagsShowType(0);
        configuration->setFeedSortType(0);
        account->setFirstSortTag(false);
    }

    // The unread count lets the updated-only cases tell tags apart.
    GRTag *folder(const QString &title, qint64 unread = 0)
    {
        return makeTag(GRTag::LabelType, "user/-/label/" + title, title, unread);
    }
    GRTag *feed(const QString &title, qint64 unread = 0)
    {
        return makeTag(GRTag::SubscriptionType, "feed/" + title, title, unread);
    }

    static QStringList titles(const QList<GRTag *> &tags)
    {
        QStringList list;
        for (const GRTag *tag : tags)
            list.append(tag->title());
        return list;
    }

    GRConfiguration *configuration = GRConfiguration::sharedInstance();
};

TEST_F(GRTaglistArrangementTest, SubscriptionsFollowTheUsersOrderAndOpenFolders)
{
    GRTag *news = folder("News", 2);
    GRTag *tech = folder("Tech", 0);
    GRTag *zebra = feed("zebra", 0);
    GRTag *apple = feed("Apple", 4);
    GRTag *inNews = feed("Inside", 2);
    news->addChildrenObject(inNews);
    GRTag *inTech = feed("Quiet", 0);
    tech->addChildrenObject(inTech);
    news->setSubscriptionOrdering(inNews->sortid());
    tech->setSubscriptionOrdering(inTech->sortid());
    // Root ordering: zebra, Tech, Apple, News; each folder has its own ordering for its one child.
    account->setRootSubscriptionOrdering(zebra->sortid() + tech->sortid() + apple->sortid() + news->sortid());
    news->setIsExpand(true);
    tech->setIsExpand(false);
    // The arrangement is made once and each case changes the settings afterwards, so the rows must
    // reflect the settings at the time they are asked for.
    GRTaglistArrangement arrangement(account);

    struct Case {
        const char *what;
        int feedSortType;
        bool firstSort;
        int showType;
        GRTaglistArrangement::Mode mode;
        QStringList rows;
    };
    // Traced for "by name": the folders News and Tech come before the feeds Apple and zebra, and
    // News is open, so Inside follows it. "updated only" keeps the tags with unread items, Apple
    // 4, News 2 and its child Inside 2, and drops zebra, Tech and Quiet, which have 0.
    const QList<Case> cases = {
        {"the stored order", 0, false, 0, GRTaglistArrangement::OpenFoldersOnly,
         {"Recommended sources", "zebra", "Tech", "Apple", "News", "Inside"}},
        {"every folder open", 0, false, 0, GRTaglistArrangement::AllFoldersOpen,
         {"Recommended sources", "zebra", "Tech", "Quiet", "Apple", "News", "Inside"}},
        {"by name", 1, false, 0, GRTaglistArrangement::OpenFoldersOnly,
         {"Recommended sources", "News", "Inside", "Tech", "Apple", "zebra"}},
        {"the first sort", 0, true, 0, GRTaglistArrangement::OpenFoldersOnly,
         {"Recommended sources", "News", "Inside", "Tech", "Apple", "zebra"}},
        {"updated only", 0, false, 1, GRTaglistArrangement::AllFoldersOpen,
         {"Recommended sources", "Apple", "News", "Inside"}},
    };
    for (const Case &c : cases) {
        configuration->setFeedSortType(c.feedSortType);
        account->setFirstSortTag(c.firstSort);
        configuration->setTagsShowType(c.showType);
        QStringList rows = titles(arrangement.arrangedSubscriptionsWithMode(c.mode));
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

TEST_F(GRTaglistArrangementTest, HomeListsTheStatesTheAccountHasInTheirFixedOrder)
{
    GRTaglistArrangement arrangement(account);
    const QList<GRTag *> all = {account->stateAllItems(), account->stateKeptUnread(), account->stateStarred(),
                                account->stateShared(), account->stateNotes(), account->stateComments(),
                                account->stateRecommendedItems()};
    EXPECT_EQ(arrangement.arrangedStates(), all);

    // Starred is index 2 in the fixed order, and deleting it must drop only that entry.
    GRTag::deleteTag(account->stateStarred());
    QList<GRTag *> withoutStarred = all;
    withoutStarred.removeAt(2);
    EXPECT_EQ(arrangement.arrangedStates(), withoutStarred) << "a missing state is skipped, the rest still listed";

    // Without an account no states are listed.
    EXPECT_TRUE(GRTaglistArrangement(nullptr).arrangedStates().isEmpty());
}

TEST_F(GRTaglistArrangementTest, FriendsAreSortedByNameAndFilteredWhenOnlyUpdatedShow)
{
    GRTag *people = account->statePeopleYouFollow();
    GRTag *bob = makeTag(GRTag::FriendType, "user/2/state/com.google/broadcast", "bob", 0);
    GRTag *alice = makeTag(GRTag::FriendType, "user/1/state/com.google/broadcast", "Alice", 3);
    // Added as bob, then Alice, yet Alice is expected first, since "Alice" sorts before "bob"
    // whether or not case counts.
    people->addChildren({bob, alice});
    GRTaglistArrangement arrangement(account);

    EXPECT_EQ(arrangement.arrangedFriends(), (QList<GRTag *>{alice, bob}));
    configuration->setTagsShowType(1);
    // With show type 1 only Alice, who has 3 unread, remains.
    EXPECT_EQ(arrangement.arrangedFriends(), QList<GRTag *>{alice});
}

TEST_F(GRTaglistArrangementTest, AllTagsPutTheGroupOnScreenFirst)
{
    GRTag *news = folder("News");
    GRTag *inside = feed("Inside");
    news->addChildrenObject(inside);
    news->setIsExpand(false);
    GRTag *friendTag = makeTag(GRTag::FriendType, "user/1/state/com.google/broadcast", "Alice");
    account->statePeopleYouFollow()->addChildrenObject(friendTag);
    GRTaglistArrangement arrangement(account);

    const QList<GRTag *> subscriptions = arrangement.arrangedSubscriptionsWithMode(GRTaglistArrangement::AllFoldersOpen);
    ASSERT_TRUE(subscriptions.contains(inside)) << "closed folders are walked too";
    const QList<GRTag *> states = arrangement.arrangedStates();
    const QList<GRTag *> friends = {friendTag};
    // The group asked for leads, and the other two follow in the order subscriptions, states,
    // friends.
    EXPECT_EQ(arrangement.arrangedTags(GRGroup::Subscriptions), subscriptions + states + friends);
    EXPECT_EQ(arrangement.arrangedTags(GRGroup::Home), states + subscriptions + friends);
    EXPECT_EQ(arrangement.arrangedTags(GRGroup::PeopleYouFollow), friends + subscriptions + states);
}

} // namespace
