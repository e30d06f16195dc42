#pragma once

#include "mainscreen/split/FakePanes.h"
#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/Window.h"
#include "support/FakeGoogleReader.h"
#include "support/ManualClock.h"
#include "support/RecordingAlertPresenter.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

class GRAccount;
class GRGroup;
class GRSlideSplitViewController;
class GRTag;
class GRiPadTagTableViewCell;

// An item list that keeps the restore records it was handed.
class RecordingItemList : public FakeItemList {
    Q_OBJECT
public:
    void restorePostionWithIndexPathes(const QVariantList &positions) override { restored = positions; }
    void viewWillAppear(bool animated) override
    {
        FakeItemList::viewWillAppear(animated);
        tagWhenAppearing = tag;
    }
    QVariantList restored;
    GRTag *tagWhenAppearing = nullptr;
};

// Stands in for the application delegate: item lists for the chosen tags, and the change-password
// form as a sheet on the main screen.
class TaglistTestHost : public GRTaglistHost {
public:
    GRSplitItemListPane *makeItemList() override { return new RecordingItemList; }
    GRSearchPictureLoader *searchPictureLoader() override { return pictureLoader; }
    void presentChangePasswordForm(GRAccount *account) override;

    GRSearchPictureLoader *pictureLoader = nullptr;
    GRSlideSplitViewController *split = nullptr;
    int changePasswordForms = 0;
};

// The subscription list as launch puts it up, a pane of the main screen in a window, with the
// current account set to sign in to a fake Google Reader service. It records what the status strip
// says over a sync and every complaint of the table that the list's row changes did not add up.
class TaglistScreenTest : public ::testing::Test, public foundation::KeyValueObserver {
protected:
    static constexpr const char *Email = "reader@example.com";

    void SetUp() override;
    void TearDown() override;

    // The toolbar's refresh button, or a run as at launch; true once the sync has ended well and
    // the account is idle.
    bool refresh();
    bool run();
    // Waits for the sync under way to end.
    bool waitForSyncEnd();
    // Animations (rows, panes, the strip) run to their end.
    void settle();

    GRTag *tag(const QString &id) const;
    GRGroup *showingGroup() const;
    int showingSection() const;
    GRiPadTagTableViewCell *cellAt(int section, int row) const;
    // A point in the window on the row, `x` points from the row's left edge.
    QPoint pointOnRow(int section, int row, qreal x) const;
    QPoint pointInList(QPointF point) const;
    FakeItemList *itemList() const;

    // The rows of a group as "title" at the top level and "  title" under a folder.
    static QStringList rows(const GRGroup *group);
    // The rows a full rebuild would give the Subscriptions group now.
    QStringList rebuiltSubscriptionRows() const;
    // The table shows exactly the group on screen: the row counts of all three sections, each
    // visible row's tag, and no batch of row changes that failed its count check.
    void expectTableFollowsGroup(const std::string &step);

    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;

    std::unique_ptr<testsupport::FakeGoogleReader> reader;
    // A test that steps time installs this clock; it outlives the screen's timers.
    std::optional<testsupport::ManualClock> clock;
    ui::ManualAnimationDriver driver;
    RecordingAlertPresenter alerts;
    ui::Window window;
    TaglistTestHost host;
    GRSlideSplitViewController *split = nullptr;
    GRiPadTaglistController *list = nullptr;
    GRAccount *account = nullptr;

    // What the strip said after each status change and each tag the download checked; a change
    // that repeats the text before it is not recorded again.
    QStringList stripTexts;
    QStringList logLines;
    // Called after the list has handled each change of the account's status.
    std::function<void(int oldStatus)> statusChanged;

private:
    void recordStrip();

    foundation::NotificationCenter::ObserverToken m_checkingToken = 0;
};
