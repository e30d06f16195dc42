/*
 * Builds the item list screen with a real GRiPadItemViewController as the split view's item pane,
 * in the swipe mode of the test's parameter. The helpers open a feed, tap an item's row and wait
 * until the reader shows that item's page fully loaded. Waiting is done by polling with
 * QTest::qWaitFor while pump() steps the driver's animations, and page content is read by running
 * scripts in the web view and waiting for their callback.
 */
#include "reading/reader/ReaderScreenTest.h"

#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/reader/GRiPadItemViewController.h"

#include <QTest>

void ReaderScreenTest::SetUp()
{
    ItemListScreenTest::SetUp();
    // A fatal failure in the base setup leaves no screen to put the reader in.
    if (HasFatalFailure())
        return;
    GRConfiguration::sharedInstance()->setSwipeMode(mode());
    readerPane = new GRiPadItemViewController;
    split->setItemVC(readerPane);
    shared = nullptr;
    settle();
}

GRItem *ReaderScreenTest::openAndPick(GRTag *tag, int index)
{
    if (!open(tag))
        return nullptr;
    GRItem *item = itemList()->itemAtIndex(index);
    if (!item)
        return nullptr;
    const ui::IndexPath path = itemList()->indexPathForItem(item);
    tap(pointOnRow(path.section, path.row, 200));
    return waitForPageOf(item) ? item : nullptr;
}

QString ReaderScreenTest::shownTitle()
{
    ui::WebView *webView = readerPane->currentWebView();
    if (!webView || webView->isLoading())
        return {};
    return evaluate(webView, "var t=document.getElementById('titleIdQuillfeed');t?t.textContent:''").toString();
}

bool ReaderScreenTest::waitForPageOf(GRItem *item)
{
    return QTest::qWaitFor([&] {
        pump(20);
        return readerPane->item() == item && !readerPane->isHalfAnimation() && !readerPane->isAnimationPlaying()
            && shownTitle() == item->title();
    }, 20000);
}

QVariant ReaderScreenTest::evaluate(ui::WebView *webView, const QString &script)
{
    QVariant result;
    bool done = false;
    webView->runScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    // A script that never answers fails the test after ten seconds, and the result is then an
    // empty QVariant.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << qPrintable(script);
    return result;
}

void ReaderScreenTest::pump(int ms)
{
    QTest::qWait(ms);
    driver.settle();
}
