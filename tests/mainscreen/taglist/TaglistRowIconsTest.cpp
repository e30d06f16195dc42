// The icons of the subscription rows: feed icons and photos of people followed, fetched for the
// rows on screen after a sync of a realistic account whose sites and photos the fake service
// serves, and drawn in their rows when they arrive.
#include "TaglistScreenTest.h"

#include "mainscreen/taglist/GRGroup.h"
#include "mainscreen/taglist/GRiPadTagTableViewCell.h"
#include "net/Endpoints.h"
#include "reader/GRAccount.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRTag.h"
#include "reading/offline/GRImagesLoader.h"
#include "support/ReaderAccountSeed.h"
#include "support/TestTheme.h"

#include <QImage>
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
        Endpoints::sharedInstance().setBaseURL(Endpoints::Google, reader->server().baseUrl());
        ASSERT_TRUE(run());
        // Each feed knows its site, as the first refresh of its own list leaves it.
        for (const ReaderAccountSeed::Feed &each : seed->feeds())
            feed(each.id)->setLink(seed->site().siteUrl(QStringLiteral("feed%1").arg(each.number)));
        reader->server().clearRequests();
    }

    void TearDown() override
    {
        GRImagesLoader::sharedInstance()->stopLoad();
        TaglistScreenTest::TearDown();
    }

    GRFeed *feed(const QString &id) const { return dynamic_cast<GRFeed *>(tag(id)); }

    bool waitForLoader()
    {
        const bool done = QTest::qWaitFor([] { return GRImagesLoader::sharedInstance()->isStopped(); }, LoadTimeoutMs);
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

    // The colour at a point of a row's icon, `dx` and `dy` from the icon box's left edge and middle.
    QColor iconPixel(GRTag *rowTag, qreal boxLeft, int dx, int dy)
    {
        const int row = int(showingGroup()->elements().indexOf(rowTag));
        list->tableView()->scrollToRowAtIndexPath(ui::IndexPath(showingSection(), row), ui::TableViewScrollPosition::None, false);
        GRiPadTagTableViewCell *cell = cellAt(showingSection(), row);
        if (!cell) {
            ADD_FAILURE() << "no row on screen for " << qPrintable(rowTag->title());
            return {};
        }
        const QImage image = cell->grab().toImage();
        return image.pixelColor(int(boxLeft) + dx, image.height() / 2 + dy);
    }

    std::unique_ptr<ReaderAccountSeed> seed;
};

bool isOrange(const QColor &colour)
{
    return colour.red() > 180 && colour.green() > 60 && colour.green() < 200 && colour.blue() < 120;
}

TEST_F(TaglistRowIconsTest, RowsDrawTheFetchedFeedIconsAndPhotosInBothThemes)
{
    GRTag *topLevelFeed = feed(ReaderAccountSeed::feedId(0));
    for (const int style : {GRThemeManager::DefaultStyle, GRThemeManager::BlackStyle}) {
        SCOPED_TRACE(style);
        const testsupport::TestTheme theme(style);
        list->updateTheme();
        list->tagsButtonSelected();
        topLevelFeed->setIcon({});
        // A top-level feed's 16-point icon box starts 15 points in.
        EXPECT_EQ(theme.keyPainting(iconPixel(topLevelFeed, 15, 12, -5)), "kipadFeedDefaultIcon");
        list->loadIconsForOnscreenRows();
        ASSERT_TRUE(waitForLoader());
        ASSERT_FALSE(topLevelFeed->icon().isNull());
        const QColor fetched = iconPixel(topLevelFeed, 15, 12, -5);
        EXPECT_TRUE(isOrange(fetched)) << qPrintable(fetched.name());

        // People: the photo in a 20-point box, 3 points in from the outline's 24.
        account->statePeopleYouFollow()->setIsExpand(true);
        list->sharingButtonSelected();
        ASSERT_TRUE(waitForLoader());
        for (const QString &stream : seed->followedPeople()) {
            GRTag *person = tag(stream);
            ASSERT_NE(person, nullptr);
            ASSERT_FALSE(person->icon().isNull()) << qPrintable(stream);
            EXPECT_EQ(theme.keyPainting(iconPixel(person, 15 + 3, 10, 0)), "") << "the photo, not a theme picture";
        }
        for (const QString &stream : seed->followedPeople())
            tag(stream)->setIcon({});
    }
}

TEST_F(TaglistRowIconsTest, ScrollingAsksOnlyForTheRowsOnScreenAndNothingTwice)
{
    for (GRTag *folder : account->categories())
        folder->setIsExpand(true);
    list->updateTableView();
    // Asked again while the first requests run: nothing more goes out.
    list->loadIconsForOnscreenRows();
    ASSERT_TRUE(waitForLoader());

    const QSet<GRTag *> firstScreen = onscreenFeedsAndPeople();
    ASSERT_GE(firstScreen.size(), 5);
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
    ASSERT_TRUE(waitForLoader());
    const QSet<GRTag *> secondScreen = onscreenFeedsAndPeople();
    const QSet<GRTag *> added = secondScreen - firstScreen;
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(iconRequests(), (firstScreen | secondScreen).size());
    for (GRTag *each : secondScreen)
        EXPECT_FALSE(each->icon().isNull()) << qPrintable(each->title());

    // Back up: every row there has its icon already.
    table->setContentOffset(top);
    list->scrollViewDidEndDecelerating(table);
    ASSERT_TRUE(waitForLoader());
    EXPECT_EQ(iconRequests(), (firstScreen | secondScreen).size());
}

} // namespace
