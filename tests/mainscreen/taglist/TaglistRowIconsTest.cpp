// The icons of the subscription rows: feed icons and photos of people followed, fetched for the
// rows on screen after a sync of a realistic account whose sites and photos the fake service
// serves, and drawn in their rows when they arrive.
#include "TaglistScreenTest.h"

#include "mainscreen/taglist/GRGroup.h"
#include "mainscreen/taglist/GRiPadTagTableViewCell.h"
#include "reader/GRAccount.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRTag.h"
#include "reading/offline/GRImagesLoader.h"
#include "support/ReaderAccountSeed.h"
#include "support/TestTheme.h"

#include <QImage>
#include <algorithm>
#include <QSet>
#include <QTest>

namespace {

constexpr int LoadTimeoutMs = 20000;

class TaglistRowIconsTest : public TaglistScreenTest {
protected:
    void SetUp() override
    {
        TaglistScreenTest::SetUp();
        seed = std::make_unique<ReaderAccountSeed>(*reader);
        ASSERT_TRUE(run());
        // The sync has asked for the icons of the first screen already; each test asks again.
        GRImagesLoader::sharedInstance()->stopLoad();
        for (GRTag *each : account->subscriptions())
            each->setIcon({});
        reader->server().clearRequests();
    }

    void TearDown() override
    {
        GRImagesLoader::sharedInstance()->stopLoad();
        TaglistScreenTest::TearDown();
    }

    GRFeed *feed(const QString &id) const { return dynamic_cast<GRFeed *>(tag(id)); }

    // Icons are checked and stored off the main thread after their download ends.
    bool waitForIcons(const QSet<GRTag *> &tags)
    {
        const bool done = QTest::qWaitFor(
            [&tags] {
                return GRImagesLoader::sharedInstance()->isStopped()
                    && std::all_of(tags.begin(), tags.end(), [](GRTag *each) { return !each->icon().isNull(); });
            },
            LoadTimeoutMs);
        settle();
        return done;
    }

    int requestsFor(const QByteArray &pathStart) const
    {
        int count = 0;
        for (const testsupport::ReceivedRequest &request : reader->server().requests())
            count += request.path.startsWith(pathStart);
        return count;
    }
    int iconRequests() const { return requestsFor("/favicon.ico"); }

    // The feeds and people in the rows on screen.
    QSet<GRTag *> onscreenFeedsAndPeople() const
    {
        QSet<GRTag *> tags;
        for (const ui::IndexPath &path : list->tableView()->indexPathsForVisibleRows()) {
            GRTag *each = list->tagAtIndexPath(path);
            if (each->type() == GRTag::SubscriptionType || each->type() == GRTag::FriendType)
                tags.insert(each);
        }
        return tags;
    }

    // The pixels of a row's icon: a box of `side` points, `left` points in, centred on the row.
    QList<QColor> iconPixels(GRTag *rowTag, int left, int side)
    {
        const int row = int(showingGroup()->elements().indexOf(rowTag));
        list->tableView()->scrollToRowAtIndexPath(ui::IndexPath(showingSection(), row), ui::TableViewScrollPosition::None, false);
        GRiPadTagTableViewCell *cell = cellAt(showingSection(), row);
        if (!cell) {
            ADD_FAILURE() << "no row on screen for " << qPrintable(rowTag->title());
            return {};
        }
        const QImage image = cell->grab().toImage();
        QList<QColor> pixels;
        const int top = image.height() / 2 - side / 2;
        for (int y = top; y < top + side; ++y) {
            for (int x = left; x < left + side; ++x)
                pixels.append(image.pixelColor(x, y));
        }
        return pixels;
    }

    std::unique_ptr<ReaderAccountSeed> seed;
};

bool isOrange(const QColor &colour)
{
    return colour.red() > 180 && colour.green() > 60 && colour.green() < 200 && colour.blue() < 120;
}

// The theme pictures that painted some of the pixels.
QSet<QString> painters(const testsupport::TestTheme &theme, const QList<QColor> &pixels)
{
    QSet<QString> keys;
    for (const QColor &pixel : pixels)
        keys.insert(theme.keyPainting(pixel));
    keys.remove(QString());
    return keys;
}

TEST_F(TaglistRowIconsTest, RowsDrawTheFetchedFeedIconsAndPhotosInBothThemes)
{
    GRTag *topLevelFeed = feed(seed->feedId(0));
    for (const int style : {GRThemeManager::DefaultStyle, GRThemeManager::BlackStyle}) {
        SCOPED_TRACE(style);
        const testsupport::TestTheme theme(style);
        list->updateTheme();
        list->tagsButtonSelected();
        topLevelFeed->setIcon({});
        // A top-level feed's icon box: 16 points, 15 points in.
        EXPECT_TRUE(painters(theme, iconPixels(topLevelFeed, 15, 16)).contains("kipadFeedDefaultIcon"));
        list->loadIconsForOnscreenRows();
        ASSERT_TRUE(waitForIcons({topLevelFeed}));
        const QList<QColor> fetched = iconPixels(topLevelFeed, 15, 16);
        EXPECT_FALSE(painters(theme, fetched).contains("kipadFeedDefaultIcon"));
        EXPECT_GT(std::count_if(fetched.begin(), fetched.end(), isOrange), 16 * 16 / 2) << "the feed's own icon";

        // People: the photo in a 20-point box, 3 points in, over the outline.
        list->sharingButtonSelected();
        QSet<GRTag *> people;
        for (const QString &stream : seed->followedPeople())
            people.insert(tag(stream));
        ASSERT_FALSE(people.contains(nullptr));
        ASSERT_TRUE(waitForIcons(people));
        for (GRTag *person : people) {
            EXPECT_FALSE(painters(theme, iconPixels(person, 15 + 6, 14)).contains("kipadFriendDefaultIcon"))
                << qPrintable(person->title());
        }
        for (GRTag *person : people)
            person->setIcon({});
    }
}

TEST_F(TaglistRowIconsTest, ScrollingAsksOnlyForTheRowsOnScreenAndNothingTwice)
{
    // Every folder opened while another group is on screen: no row passes over the screen.
    list->statesButtonSelected();
    for (GRTag *folder : account->categories())
        folder->setIsExpand(true);
    list->tagsButtonSelected();
    list->updateTableView();
    // Asked again while the first requests run: nothing more goes out.
    list->loadIconsForOnscreenRows();
    const QSet<GRTag *> firstScreen = onscreenFeedsAndPeople();
    ASSERT_GE(firstScreen.size(), 5);
    ASSERT_TRUE(waitForIcons(firstScreen));
    EXPECT_EQ(iconRequests(), firstScreen.size());
    int withIcons = 0;
    for (const ReaderAccountSeed::Feed &each : seed->feeds()) {
        GRTag *one = feed(each.id);
        EXPECT_EQ(!one->icon().isNull(), firstScreen.contains(one)) << qPrintable(each.title);
        withIcons += !one->icon().isNull();
    }
    EXPECT_LT(withIcons, ReaderAccountSeed::FeedCount) << "the list is longer than the screen";

    // A screen further down: only its new rows are asked for, once scrolling ends.
    ui::TableView *table = list->tableView();
    const QPointF top = table->contentOffset();
    table->setContentOffset(top + QPointF(0, table->bounds().height() / 2));
    EXPECT_EQ(iconRequests(), firstScreen.size()) << "nothing while scrolling";
    list->scrollViewDidEndDragging(table, false);
    const QSet<GRTag *> secondScreen = onscreenFeedsAndPeople();
    ASSERT_TRUE(waitForIcons(secondScreen));
    const QSet<GRTag *> added = secondScreen - firstScreen;
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(iconRequests(), (firstScreen | secondScreen).size());

    // Back up: every row there has its icon already.
    table->setContentOffset(top);
    list->scrollViewDidEndDecelerating(table);
    ASSERT_TRUE(waitForIcons(firstScreen));
    EXPECT_EQ(iconRequests(), (firstScreen | secondScreen).size());
}

TEST_F(TaglistRowIconsTest, RowsThatComeOnScreenWithoutAScrollGetTheirIcons)
{
    // A folder near the top is opened: its feeds' rows show below it.
    GRTag *cooking = tag(reader->labelId("Cooking"));
    cooking->setIsExpand(true);
    QSet<GRTag *> children(cooking->children().begin(), cooking->children().end());
    ASSERT_FALSE(children.isEmpty());
    ASSERT_TRUE((onscreenFeedsAndPeople() & children) == children);
    EXPECT_TRUE(waitForIcons(children));

    // A feed subscribed elsewhere comes into the open folder with the next subscription list.
    const QString id = QStringLiteral("feed/%1rss").arg(seed->site().siteUrl("fresh"));
    reader->addSubscription(id, QStringLiteral("Fresh Feed"), {"Cooking"});
    account->requestSubscriptionList();
    ASSERT_TRUE(waitForSyncEnd());
    GRTag *fresh = feed(id);
    ASSERT_NE(fresh, nullptr);
    ASSERT_TRUE(onscreenFeedsAndPeople().contains(fresh));
    EXPECT_TRUE(waitForIcons({fresh}));
}

} // namespace
