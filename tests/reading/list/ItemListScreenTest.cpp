/*
 * Fixture for testing the tablet item list against a fake reader service. SetUp points the
 * account's endpoints at the fake server and fixes the display settings. It then builds the split
 * screen with the subscription list and a recording reader pane, signs in, and waits for the first
 * sync to go idle. Tests open a tag through the subscription list, wait for its fetch, and drive
 * the table with taps; settle() runs pending animations and lays the table out.
 * expectTableFollowsItems rebuilds the expected order from the tag's own items, compares the table
 * with it page by page, and reads the captured log for count-check failures.
 */
#include "reading/list/ItemListScreenTest.h"

#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "net/Endpoints.h"
#include "platform/foundation/Log.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/list/GRiPadItemTableViewCell.h"
#include "support/QtPrinters.h"
#include "support/ReaderAccountSeed.h"
#include "support/SimulatedMouse.h"
#include "support/TestAccount.h"

#include <QDir>
#include <QTest>
#include <algorithm>

namespace {
// A fetch of a stream page on a loaded machine.
constexpr int FetchTimeoutMs = 30000;
} // namespace

// Keeps the item for item() and hasContent(), and appends to shown on every call, repeats
// included, so a test can read each hand-over in order; the loadContent flag is ignored.
void RecordingReader::setItem(GRItem *item, bool)
{
    m_item = item;
    shown << (item ? item->id() : QString());
}

GRSplitItemListPane *ItemListTestHost::makeItemList()
{
    // Each call builds a new list controller; itemList() later casts what the split holds back to
    // this type, so both must stay the same class.
    return new GRiPadItemListViewController;
}

void ItemListScreenTest::SetUp()
{
    // Log lines are collected so expectTableFollowsItems can search them; TearDown clears the sink
    // again.
    foundation::setLogSink([this](const QString &line) { logLines.append(line); });
    // Reset here and again in TearDown so each test starts and ends with the same global value.
    GRItemStateIDs::setStateFullIDWithUserID({});
    reader = std::make_unique<testsupport::FakeGoogleReader>();
    seed = std::make_unique<ReaderAccountSeed>(*reader);
    // Both endpoints must point at the fake server before the account is opened, so sign-in and
    // sync reach it.
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader->server().baseUrl());
    // People's photos come from the Google web site: here the fake service too.
    Endpoints::sharedInstance().setBaseURL(Endpoints::Google, reader->server().baseUrl());
    // A fatal failure here ends SetUp, and the test body is then skipped.
    account = testsupport::openTestAccount(Email, testsupport::FakeGoogleReader::DefaultPassword);
    ASSERT_NE(account, nullptr);
    // Fixed settings so every test sees the same presentation: newest first, all items rather than
    // only new ones, no item sync, and the mark-all alert enabled.
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setShowingGroup(2);
    configuration->setTagsShowType(0);
    configuration->setFeedSortType(0);
    configuration->setSynchronizeItems(false);
    configuration->setShowNewItems(false);
    configuration->setSortByOldest(false);
    configuration->setShowMarkAllAsReadAlert(true);
    // Paging through a list shows its status row: loading more is a test's own step.
    configuration->setBool(false, "GRConfigurationAutoLoadMore");

    // The reader pane is set on the split before the subscription list is added; the window shows
    // the split and is settled before the account starts syncing.
    split = new GRSlideSplitViewController;
    tagList = new GRiPadTaglistController;
    tagList->setHost(&host);
    tagList->setAccount(account);
    shared = new RecordingReader;
    split->setItemVC(shared);
    split->addVC(tagList, false);
    window.setRootViewController(split);
    window.show();
    settle();

    // The wait spins the event loop until the sync ends and the login holds, or 30 s pass.
    account->run();
    ASSERT_TRUE(QTest::qWaitFor([this] { return account->status() == GRAccount::Idle && account->isLogin(); },
                                FetchTimeoutMs));
    settle();
    // Any alert at this point means sign-in or the sync reported a failure.
    ASSERT_TRUE(alerts.shown.isEmpty());
}

void ItemListScreenTest::TearDown()
{
    // tagList stays null when SetUp stopped before building it.
    if (tagList)
        tagList->setAccount(nullptr);
    delete split;
    testsupport::removeTestAccount(Email);
    GRItemStateIDs::setStateFullIDWithUserID({});
    // The seed goes before the reader it was built on.
    seed.reset();
    reader.reset();
    foundation::setLogSink({});
}

bool ItemListScreenTest::open(GRTag *openTag)
{
    tagList->pushViewControllerWithTag(openTag, {}, false);
    return waitForIdle(openTag);
}

bool ItemListScreenTest::waitForIdle(GRTag *busy)
{
    // The alert check runs even after a timeout, and alerts.shown is never cleared here, so an
    // error alert from any earlier step also makes this return false. Alerts already destroyed
    // leave a null QPointer and are skipped.
    const bool idle = QTest::qWaitFor([busy] { return busy->status() == GRTag::Idle; }, FetchTimeoutMs);
    settle();
    // The list's own action sheets are no failure.
    const bool failed = std::any_of(alerts.shown.begin(), alerts.shown.end(), [](const QPointer<ui::AlertView> &alert) {
        return alert && alert->kind() == ui::AlertView::Kind::Alert;
    });
    return idle && !failed;
}

void ItemListScreenTest::settle()
{
    driver.settle();
    // Before a tag is opened there is no list, and an unloaded view has no table to lay out.
    if (itemList() && itemList()->isViewLoaded())
        table()->layoutIfNeeded();
}

GRTag *ItemListScreenTest::tag(const QString &id) const
{
    return account->getTagById(id);
}

GRTag *ItemListScreenTest::feed(int n) const
{
    return tag(seed->feedId(n));
}

GRiPadItemListViewController *ItemListScreenTest::itemList() const
{
    return static_cast<GRiPadItemListViewController *>(split->itemListVC());
}

ui::TableView *ItemListScreenTest::table() const
{
    return itemList()->tableView();
}

GRiPadItemTableViewCell *ItemListScreenTest::cellAt(int section, int row) const
{
    // Null for rows not on screen and for the status and mark-these rows, whose cells are of
    // another class.
    return qobject_cast<GRiPadItemTableViewCell *>(table()->cellForRowAtIndexPath(ui::IndexPath(section, row)));
}

QPoint ItemListScreenTest::pointOnRow(int section, int row, qreal x) const
{
    ui::TableView *list = table();
    // Scrolling and layout come first so the rect and the content offset agree.
    list->scrollToRowAtIndexPath(ui::IndexPath(section, row), ui::TableViewScrollPosition::Middle, false);
    list->layoutIfNeeded();
    const QRectF rect = list->rectForRowAtIndexPath(ui::IndexPath(section, row));
    return pointInTable(QPointF(rect.x() + x, rect.center().y()));
}

QPoint ItemListScreenTest::pointInTable(QPointF point) const
{
    ui::TableView *list = table();
    // Row rects are in content coordinates, so the offset is removed before mapping: a row at y
    // 1200 with offset 1000 sits at y 200 in the table, which mapTo then turns into window
    // coordinates.
    return list->mapTo(&const_cast<ui::Window &>(window), (point - list->contentOffset()).toPoint());
}

void ItemListScreenTest::tap(QPoint point)
{
    SimulatedMouse(&window).tap(point);
    settle();
}

QStringList ItemListScreenTest::listedIds() const
{
    QStringList ids;
    for (GRItem *item : itemList()->items())
        ids << item->id();
    return ids;
}

QStringList ItemListScreenTest::expectedIds() const
{
    GRTag *shown = itemList()->anTag();
    // The set merges the tag's filtered items, the one in use, and the items the list holds,
    // without duplicates. With timestamps 300, 100 and 200, newest first gives 300, 200, 100;
    // sortType 1 gives 100, 200, 300.
    QSet<GRItem *> source = shown->filteredItems();
    if (GRItem *using_ = shown->usingItem())
        source.insert(using_);
    source.unite(itemList()->holdItems());
    QList<GRItem *> ordered(source.begin(), source.end());
    const bool oldestFirst = shown->sortType() == 1;
    std::sort(ordered.begin(), ordered.end(), [shown, oldestFirst](GRItem *a, GRItem *b) {
        const qint64 sa = a->currentTimeStampForTag(shown).toLongLong();
        const qint64 sb = b->currentTimeStampForTag(shown).toLongLong();
        return oldestFirst ? sa < sb : sa > sb;
    });
    QStringList ids;
    for (GRItem *item : ordered)
        ids << item->id();
    return ids;
}

void ItemListScreenTest::expectTableFollowsItems(const std::string &step)
{
    SCOPED_TRACE(step);
    settle();
    GRiPadItemListViewController *list = itemList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(listedIds(), expectedIds());
    const auto &days = list->sections().days();
    const int dayCount = int(days.size());
    const bool markThese = list->anTag() && list->anTag()->hasUnreadItems();
    ui::TableView *view = table();
    // Sections are the days, then the status row, then the mark-these row only while the tag has
    // unread items: 3 days with unread items give 5 sections.
    ASSERT_EQ(view->numberOfSections(), dayCount + (markThese ? 2 : 1));
    for (int section = 0; section < dayCount; ++section)
        EXPECT_EQ(view->numberOfRowsInSection(section), days[section].items.size()) << "day " << section;
    EXPECT_EQ(view->numberOfRowsInSection(dayCount), 1) << "the status row";

    // Page by page through the whole list, each row on screen against its item.
    const QPointF offset = view->contentOffset();
    const qreal page = view->bounds().height();
    const qreal lastOffset = std::max<qreal>(0, view->contentSize().height() - page);
    // y steps a page at a time but is clamped to the last offset, and the loop breaks after that
    // pass. Content 2500 high with pages of 800 gives y = 0, 800, 1600, 1700. A table shorter than
    // one page gets a single pass at 0.
    for (qreal y = 0;; y = std::min(y + page, lastOffset)) {
        view->setContentOffset(QPointF(0, y), false);
        view->layoutIfNeeded();
        for (const ui::IndexPath &path : view->indexPathsForVisibleRows()) {
            // Only day rows map to items; the status and mark-these rows are skipped.
            if (path.section >= dayCount)
                continue;
            const GRiPadItemTableViewCell *cell = cellAt(path.section, path.row);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->item(), days[path.section].items[path.row]) << "row " << path.row << " of day " << path.section;
        }
        if (y >= lastOffset)
            break;
    }
    // The offset is put back so the test's next steps see the table scrolled as before.
    view->setContentOffset(offset, false);
    const QStringList mismatches = logLines.filter(QStringLiteral("do not match"));
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join('\n').toStdString();
    // Cleared so the next call checks only the lines logged after this one.
    logLines.clear();
}
