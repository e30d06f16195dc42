// The reader against the fake service's account, in both swipe modes: showing an item, following
// its changes and the list's, paging by buttons, swipes and pulls, hostile pages and pages that
// never load.
#include "reading/reader/ReaderScreenTest.h"

#include "appearance/theme/GRThemeManager.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "platform/store/Context.h"
#include "platform/ui/tables/ScrollView.h"
#include "platform/ui/web/WebScrollView.h"
#include "platform/ui/web/WebView.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/list/GRiPadItemPullDownView.h"
#include "reading/reader/GRPageView.h"
#include "reading/reader/GRReaderSparePage.h"
#include "reading/reader/GRWebPage.h"
#include "reading/reader/GRiPadItemViewController.h"
#include "reading/reader/GRiPadWebView.h"
#include "support/ManualClock.h"
#include "support/ReaderAccountSeed.h"
#include "support/SimulatedMouse.h"

#include <QApplication>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <functional>

namespace {

// The page made ahead of need: the only page outside the pager.
GRWebPage *sparePage(GRiPadItemViewController *reader)
{
    // The first GRWebPage parented straight to the reader's view and not hidden counts as the
    // spare; null when there is none.
    for (GRWebPage *page : reader->view()->findChildren<GRWebPage *>())
        if (page->parentWidget() == reader->view() && !page->isViewHidden())
            return page;
    return nullptr;
}

// Looks through every widget of the application, so it finds engine views wherever they are
// parented, including ones still waiting for deferred deletion.
QSet<QWebEngineView *> webViewsMade()
{
    QSet<QWebEngineView *> found;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *view = qobject_cast<QWebEngineView *>(widget))
            found.insert(view);
    return found;
}

int webViewsAlive()
{
    return int(webViewsMade().size());
}

std::string modeName(const ::testing::TestParamInfo<int> &info)
{
    return info.param == 0 ? "Pager" : "SingleWebView";
}

} // namespace

using ReaderTest = ReaderScreenTest;
using SingleWebViewReaderTest = ReaderScreenTest;
using PagerReaderTest = ReaderScreenTest;

TEST_P(ReaderTest, ShowingAnItemMarksItReadOnceAndLoadsItsPage)
{
    ASSERT_TRUE(open(feed(7)));
    // The first item neither read nor kept unread, so the test can watch it turn read and the
    // unread count drop by one.
    GRItem *item = nullptr;
    for (GRItem *listed : itemList()->items())
        if (!listed->read() && !listed->keptUnread()) {
            item = listed;
            break;
        }
    ASSERT_NE(item, nullptr);
    const int unread = feed(7)->unreadCount();
    const ui::IndexPath path = itemList()->indexPathForItem(item);
    tap(pointOnRow(path.section, path.row, 200));
    ASSERT_TRUE(waitForPageOf(item));
    EXPECT_TRUE(item->read());
    EXPECT_EQ(feed(7)->unreadCount(), unread - 1);
    EXPECT_EQ(feed(7)->usingItem(), item);
    EXPECT_TRUE(readerPane->logoHidden());
    EXPECT_FALSE(readerPane->customToolBar()->isViewHidden());
    // Mode 1 has a content view and no pager, mode 0 the reverse.
    EXPECT_EQ(readerPane->contentView() != nullptr, mode() == 1);
    EXPECT_EQ(readerPane->pageView() != nullptr, mode() == 0);

    // The same item again: nothing is marked or loaded again.
    item->setRead(false);
    readerPane->setItem(item, true);
    EXPECT_FALSE(item->read());
    EXPECT_FALSE(readerPane->currentWebView()->isLoading());
}

TEST_P(ReaderTest, PageButtonsTurnToTheNeighboursAndTheListFollows)
{
    GRItem *first = openAndPick(feed(7), 0);
    ASSERT_NE(first, nullptr);
    GRItem *second = itemList()->itemAtIndex(1);
    // On the first item there is no previous index, and the next item is the list's second row.
    EXPECT_EQ(readerPane->indexOfPreviousItem(), GRiPadItemViewController::NotFound);
    EXPECT_EQ(readerPane->nextItem(), second);

    readerPane->pageUp(); // nothing before the first
    EXPECT_EQ(readerPane->item(), first);
    readerPane->pageDown();
    // In mode 1 the turn stays half done until the new page loads; rotating meanwhile must leave
    // the split view out of portrait, and the second rotate turns the window back.
    if (mode() == 1) {
        // The old page stays until the new one is loaded; the screen does not turn meanwhile.
        EXPECT_TRUE(readerPane->isHalfAnimation());
        window.rotate();
        EXPECT_FALSE(split->isPortrait()) << "the window turned amid the page change";
        window.rotate();
    }
    ASSERT_TRUE(waitForPageOf(second));
    EXPECT_EQ(itemList()->currentSelectedItem(), second);
    // Once the page has loaded, rotation to portrait is allowed again.
    EXPECT_TRUE(split->shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation::Portrait));
    readerPane->pageUp();
    ASSERT_TRUE(waitForPageOf(first));
    EXPECT_EQ(itemList()->currentSelectedItem(), first);
}

TEST_P(ReaderTest, TheReaderFollowsItsItemAndTheList)
{
    GRItem *item = openAndPick(feed(7), 1);
    ASSERT_NE(item, nullptr);

    // Its full text arrives: the page on show is composed again.
    ui::WebView *shown = readerPane->currentWebView();
    // FullTextLoading must start no load in the page on show; FullTextStored must start one, at
    // once or within five seconds.
    QSignalSpy loads(shown->page(), &QWebEnginePage::loadStarted);
    item->setTextStatus(GRItem::FullTextLoading);
    EXPECT_TRUE(loads.isEmpty());
    item->setTextStatus(GRItem::FullTextStored);
    EXPECT_TRUE(!loads.isEmpty() || loads.wait(5000)) << "in either mode";
    ASSERT_TRUE(waitForPageOf(item));

    // The list loses the item: the reader empties.
    feed(7)->removeItems({item});
    settle();
    EXPECT_EQ(readerPane->item(), nullptr);
    EXPECT_FALSE(readerPane->logoHidden());
    EXPECT_EQ(readerPane->contentView(), nullptr);
    EXPECT_EQ(readerPane->pageView(), nullptr);

    // A deleted item on show empties it too.
    GRItem *other = openAndPick(feed(7), 2) ? itemList()->itemAtIndex(2) : nullptr;
    ASSERT_NE(other, nullptr);
    // The deleted flag alone empties the reader, with no settle in between.
    other->setHasDeleted(true);
    EXPECT_EQ(readerPane->item(), nullptr);
}

TEST_P(ReaderTest, AHostileItemRunsNothingAndTurnsNothing)
{
    ASSERT_TRUE(open(feed(7)));
    GRItem *item = itemList()->itemAtIndex(1);
    ASSERT_NE(item, nullptr);
    // The scriptless checks below look for the attribute the script or the handler would set, and
    // for any navigation to this did-load address by the meta refresh, the iframe or the link.
    const QString sentinel = "http://WebviewDidLoad/";
    item->setSummary(QStringLiteral("<script>document.body.setAttribute('data-feed','script')</script>"
                                    "<img src=x onerror=\"document.body.setAttribute('data-feed','handler')\">"
                                    "<meta http-equiv=\"refresh\" content=\"0;url=%1\">"
                                    "<iframe src=\"%1\"></iframe><a id=\"forged\" href=\"%1\">loaded</a>")
                         .arg(sentinel));
    item->setTextStatus(GRItem::FullContent);
    const ui::IndexPath path = itemList()->indexPathForItem(item);
    tap(pointOnRow(path.section, path.row, 200));
    ASSERT_TRUE(waitForPageOf(item));
    ui::WebView *shown = readerPane->currentWebView();
    // 300 ms for anything in the page to act; then the attribute must be absent, the item
    // unchanged, no turn half done, nothing loading, and the page's URL still its document URL.
    pump(300);
    EXPECT_EQ(evaluate(shown, "document.body.getAttribute('data-feed')"), QVariant());
    EXPECT_EQ(readerPane->item(), item);
    EXPECT_FALSE(readerPane->isHalfAnimation());
    EXPECT_FALSE(shown->isLoading());
    EXPECT_EQ(shown->page()->url(), shown->page()->documentUrl()) << "the sentinel navigations were refused";
}

TEST_P(ReaderTest, PagingThroughManyItemsReusesAHandfulOfWebViews)
{
    ASSERT_NE(openAndPick(feed(7), 0), nullptr);
    // At most twelve items, fewer if the list is shorter; turns come every 10 ms, so they overlap
    // with loads still in progress.
    const int count = std::min<int>(12, int(itemList()->items().size()));
    for (int i = 1; i < count; ++i) {
        readerPane->pageDown();
        pump(10);
    }
    ASSERT_TRUE(waitForPageOf(itemList()->itemAtIndex(count - 1)));
    // The pager may keep up to three engine views, the single web view mode two.
    EXPECT_LE(webViewsAlive(), mode() == 0 ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(BothModes, ReaderTest, ::testing::Values(0, 1), modeName);

TEST_P(SingleWebViewReaderTest, PullingPastTheEdgesTurnsPagesBeyondTheIndicators)
{
    GRItem *second = openAndPick(feed(7), 1);
    ASSERT_NE(second, nullptr);
    GRItem *first = itemList()->itemAtIndex(0);
    GRiPadItemPullDownView *top = readerPane->pullViews().pageUpPullDownView();
    GRiPadItemPullDownView *bottom = readerPane->pullViews().pageDownPullDownView();
    ASSERT_TRUE(top && bottom);
    EXPECT_FALSE(top->isViewHidden());
    EXPECT_EQ(top->titleLabel()->text(), first->title());
    // The reader is on row 1, so the bottom indicator shows row 2's title.
    EXPECT_EQ(bottom->titleLabel()->text(), itemList()->itemAtIndex(2)->title());

    ui::ScrollView *scroller = readerPane->webScroller();
    const QPoint start = scroller->mapTo(&window, QPoint(300, 100));
    // Pulls down until the page stands `shown` points below its top, then lets go.
    const auto pull = [&](double shown) {
        SimulatedMouse mouse(&window);
        mouse.press(start);
        int y = 0;
        while (-scroller->contentOffset().y() < shown && y < 600)
            mouse.moveTo(start + QPoint(0, ++y), 16);
        const double reached = -scroller->contentOffset().y();
        const bool arrowTurned = top->arrowLayer()->transformRotation() != 0 || reached > top->frame().height();
        mouse.release(200);
        pump();
        return std::make_pair(reached, arrowTurned);
    };
    // A 60-point pull stays under 65 points, leaves the arrow unturned and keeps the second item,
    // while the 70-point pull below turns to the first.
    const auto [short_, shortTurned] = pull(60);
    EXPECT_LT(short_, 65);
    EXPECT_FALSE(shortTurned);
    ASSERT_TRUE(waitForPageOf(second)) << "a pull short of the indicator turns nothing";

    pull(70);
    EXPECT_EQ(readerPane->item(), first);
    ASSERT_TRUE(waitForPageOf(first));
    EXPECT_EQ(itemList()->currentSelectedItem(), first);

    // On the first item there is nothing above: the indicator hides and a pull turns nothing.
    EXPECT_TRUE(readerPane->pullViews().pageUpPullDownView()->isViewHidden());
    pull(70);
    EXPECT_EQ(readerPane->item(), first);
}

TEST_P(SingleWebViewReaderTest, TheLastItemHasNoMoreItemsBelow)
{
    ASSERT_TRUE(open(feed(7)));
    // The feed is opened first so the list is filled and its last index is known.
    const int last = int(itemList()->items().size()) - 1;
    GRItem *item = openAndPick(feed(7), last);
    ASSERT_NE(item, nullptr);
    GRiPadItemPullDownView *bottom = readerPane->pullViews().pageDownPullDownView();
    EXPECT_EQ(bottom->titleLabel()->text(), "No More Items");
    // The last item's bottom indicator has no arrow, and pageDown leaves the item as it is.
    EXPECT_TRUE(bottom->arrowLayer()->isViewHidden());
    readerPane->pageDown();
    EXPECT_EQ(readerPane->item(), item);
}

TEST_P(SingleWebViewReaderTest, APushSlidesThePagesThemselvesUpForTheNextItemAndDownForThePrevious)
{
    GRItem *first = openAndPick(feed(7), 0);
    ASSERT_NE(first, nullptr);
    GRItem *second = itemList()->itemAtIndex(1);
    struct Turn {
        void (GRiPadItemViewController::*page)();
        GRItem *to;
        // 1 means the new page starts one height below (pageDown), -1 one height above (pageUp).
        double newPageFrom; // where the new page starts, in page heights
    };
    for (const Turn &turn : {Turn{&GRiPadItemViewController::pageDown, second, 1},
                             Turn{&GRiPadItemViewController::pageUp, first, -1}}) {
        SCOPED_TRACE(turn.newPageFrom);
        GRiPadWebView *old = readerPane->webView();
        std::invoke(turn.page, readerPane);
        // The push has begun once the animation plays; the new web view is then a different one, a
        // full page height away.
        ASSERT_TRUE(QTest::qWaitFor([&] { return readerPane->isAnimationPlaying(); }, 20000));
        GRiPadWebView *shown = readerPane->webView();
        ASSERT_NE(shown, old);
        const double height = readerPane->contentView()->bounds().height();
        EXPECT_EQ(shown->geometry().y(), turn.newPageFrom * height);

        // Halfway the two pages stand edge to edge, the old one leaving as the new one comes.
        driver.advance(GRReaderWebViews::kPushDuration / 2);
        EXPECT_FALSE(readerPane->contentView()->isViewHidden());
        EXPECT_TRUE(old->isVisible() && shown->isVisible());
        const int newY = shown->geometry().y();
        EXPECT_GT(std::abs(newY), 0);
        EXPECT_LT(std::abs(newY), height);
        EXPECT_EQ(newY * turn.newPageFrom, std::abs(newY)) << "still on the side it came from";
        EXPECT_EQ(old->geometry().y(), newY - turn.newPageFrom * height);

        // Settling ends the push with the new page filling the content view from its origin.
        driver.settle();
        EXPECT_FALSE(readerPane->isAnimationPlaying());
        EXPECT_EQ(shown->geometry(), QRect(QPoint(), readerPane->contentView()->bounds().size().toSize()));
        ASSERT_TRUE(waitForPageOf(turn.to));
    }
}

TEST_P(SingleWebViewReaderTest, TheFirstPageMakesBothWebViewsSoNoTurnMakesOne)
{
    ASSERT_NE(openAndPick(feed(7), 0), nullptr);
    const auto webViews = [&] {
        QSet<GRiPadWebView *> found;
        for (QObject *child : readerPane->contentView()->children())
            if (auto *webView = qobject_cast<GRiPadWebView *>(child))
                found.insert(webView);
        return found;
    };
    // The first page already makes two web views; the same two stay through two turns.
    const QSet<GRiPadWebView *> made = webViews();
    EXPECT_EQ(made.size(), 2);
    for (int turn = 1; turn <= 2; ++turn) {
        readerPane->pageDown();
        EXPECT_EQ(webViews(), made) << turn;
        ASSERT_TRUE(waitForPageOf(itemList()->itemAtIndex(turn)));
    }
}

TEST_P(SingleWebViewReaderTest, ATurnDuringAPushEndsItAndStillUsesTwoWebViews)
{
    ASSERT_NE(openAndPick(feed(7), 0), nullptr);
    readerPane->pageDown();
    ASSERT_TRUE(QTest::qWaitFor([&] { return readerPane->isAnimationPlaying(); }, 20000));
    GRiPadWebView *leaving = nullptr;
    // The leaving view is the content view's child that is not the current web view.
    for (QObject *child : readerPane->contentView()->children())
        if (auto *webView = qobject_cast<GRiPadWebView *>(child); webView && webView != readerPane->webView())
            leaving = webView;
    ASSERT_NE(leaving, nullptr);

    // A second turn during the push ends it at once: the view that left becomes the temporary web
    // view, and the one on show snaps to y 0.
    readerPane->pageDown();
    EXPECT_FALSE(readerPane->isAnimationPlaying());
    EXPECT_EQ(readerPane->temporaryWebView(), leaving) << "the page that left takes the next load";
    EXPECT_EQ(readerPane->webView()->geometry().y(), 0);
    ASSERT_TRUE(waitForPageOf(itemList()->itemAtIndex(2)));
    EXPECT_LE(webViewsAlive(), 2);
}

TEST_P(SingleWebViewReaderTest, APageThatNeverLoadsEndsItsTransitionOnTheTimeOut)
{
    ASSERT_NE(openAndPick(feed(7), 0), nullptr);
    GRItem *second = itemList()->itemAtIndex(1);
    // Time-outs run on this clock, so advancing it by kLoadTimeout ends the half-done turn before
    // the new page has loaded; rotation is refused before and allowed after.
    testsupport::ManualClock clock;
    readerPane->pageDown();
    ASSERT_TRUE(readerPane->isHalfAnimation());
    EXPECT_FALSE(split->shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation::Portrait));
    // The engine has had no turn yet; the time-out comes first.
    clock.advance(GRReaderWebViews::kLoadTimeout);
    EXPECT_FALSE(readerPane->isHalfAnimation());
    driver.settle();
    EXPECT_FALSE(readerPane->isAnimationPlaying());
    EXPECT_TRUE(split->shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation::Portrait));
    // The web view left on show carries the on-show tag and still comes to show the second item.
    EXPECT_EQ(readerPane->webView()->tag(), GRReaderWebViews::OnShowTag);
    EXPECT_TRUE(waitForPageOf(second));
}

INSTANTIATE_TEST_SUITE_P(SingleWebView, SingleWebViewReaderTest, ::testing::Values(1), modeName);

TEST_P(PagerReaderTest, ASwipeTurnsThePageAndNeighboursHoldOnlyTheirHeads)
{
    GRItem *first = openAndPick(feed(7), 0);
    ASSERT_NE(first, nullptr);
    GRItem *second = itemList()->itemAtIndex(1);
    GRPageView *pager = readerPane->pageView();
    // On the first item the pager holds two visible pages; after the swipe it holds three.
    ASSERT_EQ(pager->visiblePages().size(), 2);

    const QPoint middle = pager->mapTo(&window, pager->rect().center());
    // A drag from 200 right of the pager's centre to 200 left of it turns to page 1.
    SimulatedMouse(&window).drag(middle + QPoint(200, 0), middle - QPoint(200, 0), 10, 100);
    ASSERT_TRUE(waitForPageOf(second));
    EXPECT_EQ(pager->currentPageIndex(), 1u);
    EXPECT_EQ(itemList()->currentSelectedItem(), second);
    EXPECT_TRUE(first->read() && second->read());
    for (GRPage *page : pager->visiblePages()) {
        auto *webPage = qobject_cast<GRWebPage *>(page);
        // Only the current page is fully loaded; its neighbours hold just their heads.
        EXPECT_EQ(webPage->step(), page->index() == 1 ? GRWebPage::PageLoaded : GRWebPage::HeadLoaded) << page->index();
    }
    EXPECT_EQ(pager->visiblePages().size(), 3);
}

TEST_P(PagerReaderTest, AQuietMomentMakesTheThirdPageAheadSoTheFirstTurnMakesNoWebView)
{
    ASSERT_NE(openAndPick(feed(7), 0), nullptr);
    GRPageView *pager = readerPane->pageView();
    // The spare is made after a quiet moment, so it is polled for up to five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        pump(20);
        return sparePage(readerPane) != nullptr;
    }, 5000));
    GRWebPage *spare = sparePage(readerPane);
    // Drawn beneath the pager, which covers it.
    EXPECT_EQ(spare->frame(), pager->frame());
    const QObjectList stacked = readerPane->view()->children();
    EXPECT_LT(stacked.indexOf(spare), stacked.indexOf(pager));
    EXPECT_EQ(spare->textWebView()->backgroundColor(), pager->backgroundColor());

    // Three engine views with the spare; the first turn makes no new one, takes the spare into the
    // pager, and leaves no spare behind.
    const QSet<QWebEngineView *> made = webViewsMade();
    EXPECT_EQ(made.size(), 3);
    readerPane->pageDown();
    ASSERT_TRUE(waitForPageOf(itemList()->itemAtIndex(1)));
    EXPECT_EQ(webViewsMade(), made);
    EXPECT_TRUE(pager->visiblePages().contains(spare));
    EXPECT_EQ(sparePage(readerPane), nullptr);
}

TEST_P(PagerReaderTest, TheSpareFollowsTheThemeAndNeverMakesAFourthPage)
{
    ASSERT_NE(openAndPick(feed(7), 0), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        pump(20);
        return sparePage(readerPane) != nullptr;
    }, 5000));
    // Under the black style the spare's background still matches the pager's; the default style is
    // set back for later tests.
    GRThemeManager::sharedInstance().setThemeStyle(GRThemeManager::BlackStyle);
    EXPECT_EQ(sparePage(readerPane)->textWebView()->backgroundColor(), readerPane->pageView()->backgroundColor());
    GRThemeManager::sharedInstance().setThemeStyle(GRThemeManager::DefaultStyle);

    // Short of memory, the spare goes first.
    readerPane->didReceiveMemoryWarning();
    EXPECT_EQ(sparePage(readerPane), nullptr);
    // Deferred deletions are delivered so allWidgets no longer lists the spare's web view, leaving
    // two.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(webViewsAlive(), 2);

    // Opened in the middle, the pager already holds three pages: none is made ahead.
    ASSERT_NE(openAndPick(feed(7), 3), nullptr);
    // Three quiet-check intervals give the spare three chances to appear; none does, and at most
    // three web views live.
    pump(3 * int(GRReaderSparePage::kQuietCheckInterval.count()));
    EXPECT_EQ(sparePage(readerPane), nullptr);
    EXPECT_LE(webViewsAlive(), 3);
}

TEST_P(PagerReaderTest, APageChangeMarksTheItemReadAtOnceAndSavesItInATaskOfItsOwn)
{
    ASSERT_NE(openAndPick(feed(7), 0), nullptr);
    GRItem *second = itemList()->itemAtIndex(1);
    second->setRead(false);
    second->setKeptUnread(false);
    const qint64 unread = feed(7)->unreadCount();
    int saves = 0;
    // Counts saves of the item's context: none may happen during the turn, at least one once
    // posted events are delivered.
    QObject::connect(second->context(), &store::Context::didSave, [&saves] { ++saves; });

    // The turn's last frame reports the page change: the item shows read, the counts follow.
    readerPane->pageDown();
    driver.settle();
    ASSERT_EQ(readerPane->item(), second);
    EXPECT_TRUE(second->read());
    EXPECT_EQ(feed(7)->unreadCount(), unread - 1);
    EXPECT_EQ(itemList()->currentSelectedItem(), second);
    EXPECT_EQ(saves, 0);

    QCoreApplication::sendPostedEvents();
    EXPECT_GE(saves, 1);
}

INSTANTIATE_TEST_SUITE_P(Pager, PagerReaderTest, ::testing::Values(0), modeName);
