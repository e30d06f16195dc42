// The item list's bar by the kind of tag shown, its buttons while the tag fetches, and the
// subscribe bar of a previewed feed.
#include "reading/list/ItemListFixture.h"

#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/Window.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "reader/model/GRItem.h"
#include "reading/reader/GRiPadItemViewController.h"
#include "support/QtPrinters.h"

namespace {

class ItemListMenuTest : public ItemListFixture {
protected:
    void SetUp() override
    {
        ItemListFixture::SetUp();
        window.resize(404, 748);
        window.show();
        list->view()->setParent(&window);
        list->view()->setFrame(QRectF(0, 0, 404, 748));
        list->viewWillAppear(false);
    }
    void TearDown() override
    {
        delete list;
        GRCoreData::releaseMemoryInstance();
        ItemListFixture::TearDown();
    }
    // Which of feed icon, info button and mark-all button show.
    QString shown() const
    {
        GRItemListMenuBar *bar = list->menuBar();
        QStringList parts;
        if (!bar->feedIcon()->isViewHidden())
            parts << "icon";
        if (!bar->infoButton()->isViewHidden())
            parts << "info";
        if (!bar->markAsReadButton()->isViewHidden())
            parts << "mark";
        return parts.join(' ');
    }
    // A feed found by a search: held in memory only, as a preview.
    static GRFeed *makeFoundFeed()
    {
        GRCoreData::newMemoryInstance();
        store::Context *memory = GRCoreData::memoryInstance()->managedObjectContext();
        GRFeed *found = GRFeed::createNewFeedInManagedObjectContext(memory);
        found->setType(GRTag::SubscriptionType);
        found->setUrl("http://found.example/rss");
        found->setTitle("Found");
        return found;
    }

    ui::ManualAnimationDriver driver;
    ui::Window window;
    GRiPadItemListViewController *list = new GRiPadItemListViewController;
};

} // namespace

TEST_F(ItemListMenuTest, TheBarShowsWhatTheKindOfTagAllows)
{
    struct Case {
        qint64 type;
        const char *shown;
    };
    const QList<Case> cases = {
        {GRTag::StateType, "mark"},
        {GRTag::LabelType, "icon info mark"},
        {GRTag::SubscriptionType, "icon info mark"},
        {GRTag::FriendType, "mark"},
        {GRTag::RecommendedSourceType, "icon info"},
        {GRTag::RecommendedItemsType, "icon"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        list->setAnTag(makeTag(c.type, QStringLiteral("tag-%1").arg(c.type)));
        EXPECT_EQ(shown(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(list->menuBar()->infoButton()->isEnabled());
        EXPECT_TRUE(list->menuBar()->markAsReadButton()->isEnabled());
    }

    // Recommended items: the info button once a row is picked.
    GRTag *recommended = list->anTag();
    makeStampedItem(recommended, {"recommended-1", "1714550400000"});
    list->updateTableView();
    list->tableView()->selectRowAtIndexPath(ui::IndexPath(0, 0), false, ui::TableViewScrollPosition::None);
    list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath(0, 0));
    EXPECT_EQ(shown(), "icon info");
    list->updateTableView();
    EXPECT_EQ(shown(), "icon") << "the reload let the pick go";

    // A folder with a recommended source among its children, wherever it stands among them.
    GRTag *folder = makeTag(GRTag::LabelType, "user/-/label/Mixed", "Mixed");
    for (int n = 0; n < 6; ++n)
        folder->addChildrenObject(makeTag(GRTag::SubscriptionType, QStringLiteral("feed/http://child%1.example").arg(n)));
    folder->addChildrenObject(makeTag(GRTag::RecommendedSourceType, "feed/http://recommended.example"));
    list->setAnTag(folder);
    EXPECT_EQ(shown(), "icon");

    // While the tag fetches the mark-all button waits; without a tag neither button answers.
    folder->setStatus(GRTag::RefreshNewest);
    EXPECT_FALSE(list->menuBar()->markAsReadButton()->isEnabled());
    folder->setStatus(GRTag::Idle);
    EXPECT_TRUE(list->menuBar()->markAsReadButton()->isEnabled());
    list->setAnTag(nullptr);
    EXPECT_FALSE(list->menuBar()->infoButton()->isEnabled());
    EXPECT_FALSE(list->menuBar()->markAsReadButton()->isEnabled());
}

TEST_F(ItemListMenuTest, APreviewedFeedHasASubscribeBarInsteadOfTheMenu)
{
    GRFeed *found = makeFoundFeed();
    ASSERT_TRUE(found->isMemoryObject());

    list->setAnTag(found);
    list->viewWillAppear(false);
    EXPECT_EQ(list->menuBar(), nullptr);
    EXPECT_EQ(list->tableView()->frame(), QRectF(0, 0, 404, 748));
    GRItemListSubscribeBar *bar = list->subscribeBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(list->tableView()->tableHeaderView(), bar);
    EXPECT_TRUE(bar->subscribeButton()->isEnabled());
    EXPECT_EQ(list->itemViewController(), nullptr) << "a preview keeps to itself";

    // Subscribing: the spinner in the button's place until the call ends.
    found->setOperationStatus(GRTag::Subscribing);
    EXPECT_TRUE(bar->subscribeButton()->isViewHidden());
    EXPECT_TRUE(bar->indicatorView()->isAnimating());
    // The account holds the feed once subscribed: the button is back, disabled.
    makeTag(GRTag::SubscriptionType, found->id(), "Found");
    found->setOperationStatus(GRTag::NoOperation);
    EXPECT_FALSE(bar->subscribeButton()->isViewHidden());
    EXPECT_FALSE(bar->indicatorView()->isAnimating());
    EXPECT_FALSE(bar->subscribeButton()->isEnabled());
    list->setAnTag(nullptr);
}

// The feed search lets its results go with its sheet, while a preview pushed over it may be
// destroyed later (a window closing, the program quitting): the list must not reach the freed feed.
TEST_F(ItemListMenuTest, APreviewLetsGoOfItsFeedWhenTheSearchStoreGoes)
{
    GRFeed *found = makeFoundFeed();
    makeStampedItem(found, {"tag:google.com,2005:reader/item/p1", "1700000000000", 1700000000});
    list->setAnTag(found);
    ASSERT_EQ(list->anTag(), found);

    GRCoreData::releaseMemoryInstance();
    EXPECT_EQ(list->anTag(), nullptr);
    list->setAnTag(nullptr);
}

TEST_F(ItemListMenuTest, APreviewRowOpensAReaderOfItsOwnWithoutItsToolbar)
{
    GRFeed *found = makeFoundFeed();
    GRItem *first = makeStampedItem(found, {"tag:google.com,2005:reader/item/p1", "1700000000000", 1700000000});
    makeStampedItem(found, {"tag:google.com,2005:reader/item/p2", "1690000000000", 1690000000});

    auto *navigation = new ui::NavigationController(list);
    navigation->view()->setParent(&window);
    navigation->view()->setFrame(QRectF(0, 0, 404, 748));
    list->setAnTag(found);
    list->viewWillAppear(false);
    const ui::IndexPath row = list->indexPathForItem(first);
    ASSERT_GE(row.section, 0);
    list->tableView()->selectRowAtIndexPath(row, false, ui::TableViewScrollPosition::None);
    list->didSelectRowAtIndexPath(list->tableView(), row);
    driver.advance(1);

    auto *previewReader = qobject_cast<GRiPadItemViewController *>(navigation->topViewController());
    ASSERT_NE(previewReader, nullptr) << "the row pushes a reader";
    EXPECT_TRUE(previewReader->toolbarHidden());
    EXPECT_EQ(previewReader->item(), first);
    EXPECT_EQ(previewReader->itemListVC(), list);
    EXPECT_TRUE(previewReader->customToolBar()->isViewHidden());
    EXPECT_EQ(list->itemViewController(), nullptr) << "the shared reader is left alone";

    navigation->popViewControllerAnimated(false);
    list->setAnTag(nullptr);
    navigation->view()->setParent(nullptr);
    list = nullptr; // the navigation owns it now
    delete navigation;
}
