#pragma once

#include "mainscreen/split/GRSplitPanes.h"
#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/Window.h"
#include "reading/list/GRItemListReader.h"
#include "support/FakeGoogleReader.h"
#include "support/RecordingAlertPresenter.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>

class GRAccount;
class GRItem;
class GRSlideSplitViewController;
class GRTag;
class GRiPadItemListViewController;
class GRiPadItemTableViewCell;
class ReaderAccountSeed;

// A reader pane that takes the list's items and records what the list asks of it.
class RecordingReader : public GRSplitReaderPane, public GRItemListReader {
    Q_OBJECT
public:
    GRItem *item() const override { return m_item; }
    bool hasContent() const override { return m_item != nullptr; }
    bool contentHighlighted() const override { return storedContentHighlighted(); }
    QVariantMap positionID() const override { return {}; }
    void restorePostionWithIndexPathes(const QVariantList &positions) override { restored = positions; }
    void pageUp() override {}
    void pageDown() override {}
    void easeInOutMaskByAngel(double) override {}

    void setItemListVC(GRiPadItemListViewController *list) override { itemList = list; }
    void setItem(GRItem *item, bool loadContent) override;
    void setPromptHidden(bool hidden, bool) override { promptHidden = hidden; }

    GRiPadItemListViewController *itemList = nullptr;
    QStringList shown; // ids handed over, "" for none
    QVariantList restored;
    bool promptHidden = false;

private:
    GRItem *m_item = nullptr;
};

// Opens the item lists of its subscriptions.
class ItemListTestHost : public GRTaglistHost {
public:
    GRSplitItemListPane *makeItemList() override;
};

// The main screen as launch builds it, with the subscription list, the item list it opens and a
// reader that takes items, signed in to a fake Google Reader service that holds a realistic
// account. The lists are filled by a sync of the lists (no items): opening a tag fetches them.
class ItemListScreenTest : public ::testing::Test {
protected:
    static constexpr const char *Email = "reader@example.com";

    void SetUp() override;
    void TearDown() override;

    // Opens the tag's item list as a pick in the subscription list does; true once its first
    // fetch (if any) has ended without an alert.
    bool open(GRTag *tag);
    bool waitForIdle(GRTag *tag);
    void settle();

    GRTag *tag(const QString &id) const;
    GRTag *feed(int n) const;
    GRiPadItemListViewController *itemList() const;
    ui::TableView *table() const;
    GRiPadItemTableViewCell *cellAt(int section, int row) const;
    // A point in the window on the row, `x` points from its left edge, scrolled into view first.
    QPoint pointOnRow(int section, int row, qreal x) const;
    QPoint pointInTable(QPointF point) const;
    void tap(QPoint point);

    // The table shows exactly the list's days, status row and mark-these row, every visible row
    // its item, the days are the tag's items in order, and no batch of table changes failed its
    // count check.
    void expectTableFollowsItems(const std::string &step);
    // The ids of the listed items, in list order.
    QStringList listedIds() const;
    // The ids the list should show now: the tag's items (unread only in show-new mode), sorted.
    QStringList expectedIds() const;

    std::unique_ptr<testsupport::FakeGoogleReader> reader;
    std::unique_ptr<ReaderAccountSeed> seed;
    ui::ManualAnimationDriver driver;
    RecordingAlertPresenter alerts;
    ui::Window window;
    ItemListTestHost host;
    GRSlideSplitViewController *split = nullptr;
    GRiPadTaglistController *tagList = nullptr;
    RecordingReader *shared = nullptr;
    GRAccount *account = nullptr;
    QStringList logLines;
};
