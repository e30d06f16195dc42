/*
 * Test doubles for the split screen's tag list, item list, reader and browser panes. Public fields
 * set what the main screen reads, such as status, content, item and full-screen state. A `calls`
 * string list records each action the screen requests, so tests can check which calls came and in
 * what order. Saving and restoring positions does nothing and returns an empty map.
 * `contentHighlighted` on the reader and browser returns the base class's stored flag, so tests
 * drive it with `setContentHighlighted`.
 */
#pragma once

#include "mainscreen/split/GRSplitPanes.h"
#include "platform/ui/views/View.h"

#include <QStringList>

// Panes that record what the main screen asks of them.

class FakeTagList : public GRSplitTagListPane
{
    Q_OBJECT
public:
    // Reported as the account status; tests assign `GRAccount` values such as `DownloadingItems`
    // or `FriendList`.
    int status = 0;
    QStringList calls;
    int accountStatus() const override { return status; }
    void addSubscription() override { calls << "add"; }
    void clickedRefreshButton() override { calls << "refresh"; }
    void clickedCancelButton() override { calls << "cancel"; }
    void clickedSettingsButton() override { calls << "settings"; }
    // The bool goes through `QString::arg`'s integer overload, so true is logged as "showNew 1"
    // and false as "showNew 0".
    void clickedShowNewButton(bool on) override { calls << QStringLiteral("showNew %1").arg(on); }
    QVariantMap positionID() const override { return {}; }
    void restorePostionWithIndexPathes(const QVariantList &) override {}
};

class FakeItemList : public GRSplitItemListPane
{
    Q_OBJECT
public:
    int status = 0;
    // Holds only the last value passed to `showFakeEdge`.
    bool fakeEdge = false;
    QStringList calls;
    GRTag *tag = nullptr;
    int tagStatus() const override { return status; }
    GRTag *anTag() const override { return tag; }
    void setAnTag(GRTag *newTag) override { tag = newTag; }
    QVariantMap positionID() const override { return {}; }
    void restorePostionWithIndexPathes(const QVariantList &) override {}
    void showFakeEdge(bool show) override { fakeEdge = show; }
    void clickedShowNewButton(bool on) override { calls << QStringLiteral("showNew %1").arg(on); }
    // Each appearance callback is logged with its animated flag, so a test can check the sequence,
    // e.g. "willAppear 1" then "didAppear 1".
    void viewWillAppear(bool animated) override { calls << QStringLiteral("willAppear %1").arg(animated); }
    void viewDidAppear(bool animated) override { calls << QStringLiteral("didAppear %1").arg(animated); }
    void viewWillDisappear(bool animated) override { calls << QStringLiteral("willDisappear %1").arg(animated); }
    void viewDidDisappear(bool animated) override { calls << QStringLiteral("didDisappear %1").arg(animated); }
};

class FakeReader : public GRSplitReaderPane
{
    Q_OBJECT
public:
    bool content = true;
    double angle = 0;
    QStringList calls;
    GRItem *shown = nullptr;
    bool hasContent() const override { return content; }
    GRItem *item() const override { return shown; }
    QVariantMap positionID() const override { return {}; }
    void restorePostionWithIndexPathes(const QVariantList &) override {}
    // Returns the flag stored in the base class rather than a field of its own, so
    // `setContentHighlighted` controls what the screen sees.
    bool contentHighlighted() const override { return storedContentHighlighted(); }
    void pageUp() override { calls << "pageUp"; }
    void pageDown() override { calls << "pageDown"; }
    // Adds each angle to the running total instead of keeping the last one, so the sum of all mask
    // steps can be read back.
    void easeInOutMaskByAngel(double a) override { angle += a; }
};

class FakeBrowser : public GRSplitBrowserPane
{
    Q_OBJECT
public:
    bool fullScreen = false;
    bool isFullScreen() const override { return fullScreen; }
    bool contentHighlighted() const override { return storedContentHighlighted(); }
    void layoutSubviews() override {}
    void animatedRepresent() override {}
    void easeInOutMaskByAngel(double) override {}
};
