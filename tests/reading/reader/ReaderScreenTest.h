#pragma once

#include "reading/list/ItemListScreenTest.h"

#include <QVariant>

class GRiPadItemViewController;
namespace ui {
class WebView;
}

// The main screen of the item list tests with the real reader in the swipe mode of the test's
// parameter, its pages in real web views.
class ReaderScreenTest : public ItemListScreenTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override;

    int mode() const { return GetParam(); }
    // Opens the feed and picks its row of that place in the list; the page on show has loaded.
    GRItem *openAndPick(GRTag *tag, int index);
    // Waits until the page on show is the item's, loaded.
    bool waitForPageOf(GRItem *item);
    // The value of a script in the page on show.
    QVariant evaluate(ui::WebView *webView, const QString &script);
    QString shownTitle();
    // Steps the animations and lets the engine's answers in.
    void pump(int ms = 50);

    GRiPadItemViewController *readerPane = nullptr;
};
