/*
 * Tests controllers inside a Window: rotation callbacks triggered by resizing across the diagonal,
 * sheets dismissed during a rotation, a form sheet over dimming, navigation pushes and back
 * buttons, navigation bar item ownership, and alerts. Alerts go through a RecordingAlertPresenter,
 * or through a QMessageBox when no presenter is installed. The Screen controller logs each
 * appearance and rotation callback, counts its viewDidLoad calls, and can refuse rotation or run a
 * hook inside willRotate; the tests compare these logs in order. Removed controllers and alerts
 * are checked through QPointer after the deferred deletes are flushed with sendPostedEvents.
 */
#include "platform/system/Application.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/NavigationBar.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/Window.h"
#include "support/RecordingAlertPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

using namespace ui;
using sys::InterfaceOrientation;

namespace {

class Screen : public ViewController
{
public:
    QStringList log;
    // Returned from shouldAutorotate, so a test can make the screen refuse a new orientation.
    bool allowRotation = true;
    int loads = 0;
    // Runs inside willRotate, which lets a test change the window's sheets while rotation
    // callbacks are still being delivered.
    std::function<void()> onWillRotate;

    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation) override { return allowRotation; }
    void willRotateToInterfaceOrientation(InterfaceOrientation o, double) override
    {
        // Logs the orientation number together with the view's bounds, which shows whether the
        // view has been resized yet when this callback runs.
        log << QStringLiteral("willRotate %1 %2x%3").arg(int(o)).arg(view()->bounds().width()).arg(view()->bounds().height());
        if (onWillRotate)
            onWillRotate();
    }
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation o, double) override
    {
        log << QStringLiteral("willAnimate %1 %2x%3").arg(int(o)).arg(view()->bounds().width()).arg(view()->bounds().height());
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation o) override { log << QStringLiteral("didRotate %1").arg(int(o)); }
    void viewWillAppear(bool) override { log << "willAppear"; }
    void viewDidAppear(bool) override { log << "didAppear"; }
    void viewWillDisappear(bool) override { log << "willDisappear"; }
    void viewDidDisappear(bool) override { log << "didDisappear"; }

protected:
    // Counted so the test can check that the view is loaded exactly once.
    void viewDidLoad() override { ++loads; }
};

} // namespace

TEST(Window, ResizingAcrossTheDiagonalRotatesTheInterface)
{
    Window window;
    auto *screen = new Screen;
    window.setRootViewController(screen);
    window.show();
    EXPECT_EQ(screen->view()->bounds().size(), QSizeF(1024, 748));
    EXPECT_EQ(screen->loads, 1);
    EXPECT_EQ(screen->log, (QStringList{"willAppear", "didAppear"})) << "the root controller appears when installed";

    screen->log.clear();
    window.rotate();
    // The expected log fixes the order: willRotate still sees 1024x748, willAnimate already sees
    // 748x1024, and didRotate comes last.
    EXPECT_EQ(screen->log, (QStringList{"willRotate 1 1024x748", "willAnimate 1 748x1024", "didRotate 3"}));
    EXPECT_EQ(sys::Application::sharedApplication().statusBarOrientation(), InterfaceOrientation::Portrait);

    // A resize that keeps the long side only lays out again.
    screen->log.clear();
    // 700x1000 is still taller than wide, so the orientation stays the same: there are no
    // callbacks, only new bounds.
    window.resize(700, 1000);
    EXPECT_TRUE(screen->log.isEmpty());
    EXPECT_EQ(screen->view()->bounds().size(), QSizeF(700, 1000));

    // A screen that refuses keeps the old orientation but still gets the real size.
    screen->allowRotation = false;
    // The size is wide again, but the screen refuses the rotation, so the status bar stays
    // Portrait while the bounds follow the window.
    window.resize(1024, 748);
    EXPECT_TRUE(screen->log.isEmpty());
    EXPECT_EQ(sys::Application::sharedApplication().statusBarOrientation(), InterfaceOrientation::Portrait);
    EXPECT_EQ(screen->view()->bounds().size(), QSizeF(1024, 748));
    delete screen;
}

TEST(Window, ASheetThatGoesAwayAsTheWindowTurnsLeavesTheOthersTheirCallbacks)
{
    Window window;
    auto *leaving = new Screen;
    auto *staying = new Screen;
    window.show();
    window.presentSheet(leaving, false);
    window.presentSheet(staying, false);
    // The leaving sheet dismisses itself from inside its own willRotate, in the middle of the
    // rotation.
    leaving->onWillRotate = [&] { window.dismissSheet(leaving, false); };
    window.rotate();
    EXPECT_EQ(window.presentedControllers(), QList<ViewController *>{staying});
    // "Rotate" matches the willRotate and didRotate entries but not willAnimate, so a count of 2
    // means staying got both ends of the rotation.
    EXPECT_EQ(staying->log.filter("Rotate").size(), 2) << staying->log.join(", ").toStdString();
    EXPECT_TRUE(staying->log.contains("didRotate 3"));
    window.dismissSheet(staying, false);
    // Flushes the deferred deletes before the window goes out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Window, FormSheetSitsCentredOverADimmedWindowAndGoesAwayAfterItsSlide)
{
    ManualAnimationDriver driver;
    Window window;
    auto *root = new Screen;
    window.setRootViewController(root);
    auto *sheet = new Screen;
    sheet->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    root->presentModalViewController(sheet, true);
    // The present is animated, so only willAppear has been sent until the slide finishes.
    EXPECT_EQ(sheet->log, QStringList{"willAppear"});
    driver.advance(0.4);
    // Centred in the 1024x748 content view: (1024 - 540) / 2 = 242 and (748 - 620) / 2 = 64.
    EXPECT_EQ(sheet->view()->frame(), QRectF(242, 64, 540, 620));
    EXPECT_EQ(sheet->log, (QStringList{"willAppear", "didAppear"}));
    EXPECT_EQ(window.contentView()->subviews().size(), 3); // root, dimming, sheet

    QPointer<Screen> gone(sheet);
    sheet->dismissModalViewControllerAnimated(true); // sent to the sheet, handled by its presenter
    // The modal link is cleared straight away, before the slide-out finishes.
    EXPECT_EQ(root->modalViewController(), nullptr);
    driver.advance(0.4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    // After the slide and the flush, the dimming view and the sheet's view are both gone, leaving
    // only the root's view.
    EXPECT_EQ(window.contentView()->subviews().size(), 1);
    delete root;
}

TEST(Navigation, PushedScreensShowABackButtonTitledWithTheScreenBelow)
{
    ManualAnimationDriver driver;
    auto *first = new Screen;
    first->setTitle("Settings");
    NavigationController navigation(first);
    navigation.view()->setFrame(QRectF(0, 0, 540, 620));
    // With only the root on the stack there is nothing to go back to.
    EXPECT_EQ(navigation.navigationBar()->backButton(), nullptr);

    auto *second = new Screen;
    second->setTitle("Accounts");
    navigation.pushViewController(second, true);
    driver.advance(0.4);
    ASSERT_NE(navigation.navigationBar()->backButton(), nullptr);
    EXPECT_EQ(navigation.navigationBar()->backButton()->currentTitle(), "Settings");
    // The pushed screen sits below a 44-point bar and gets the rest of the height: 620 - 44 = 576.
    EXPECT_EQ(second->view()->frame(), QRectF(0, 44, 540, 576));
    EXPECT_EQ(first->log, (QStringList{"willDisappear", "didDisappear"}));

    second->navigationItem()->setHidesBackButton(true);
    // The bar follows the top item's setting at once, without a new push.
    EXPECT_EQ(navigation.navigationBar()->backButton(), nullptr);

    QPointer<Screen> popped(second);
    // A non-animated pop returns the controller it removed.
    EXPECT_EQ(navigation.popViewControllerAnimated(false), second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(popped.isNull());
    EXPECT_EQ(navigation.popViewControllerAnimated(false), nullptr); // the root stays
}

namespace {
struct AlertLog : AlertViewDelegate
{
    QStringList events;
    // Records each delegate callback with its button index, so the tests can check both which
    // callbacks came and in what order.
    void alertViewClickedButtonAtIndex(AlertView *, int i) override { events << QStringLiteral("clicked %1").arg(i); }
    void alertViewDidDismissWithButtonIndex(AlertView *, int i) override { events << QStringLiteral("dismissed %1").arg(i); }
};

// The message boxes on screen (alerts go to message boxes while no other presenter is installed).
QList<QMessageBox *> shownMessageBoxes()
{
    // Flushes deferred deletes first, so boxes already scheduled for deletion are not counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            boxes.append(box);
    return boxes;
}

} // namespace

TEST(Navigation, ABarWhoseItemIsDeletedEmptiesItselfAndStillLaysOut)
{
    NavigationBar bar(QRectF(0, 0, 320, NavigationBar::kHeight));
    auto *item = new NavigationItem;
    item->setTitle("Inbox");
    bar.showItem(item, "Folders");
    ASSERT_FALSE(bar.subviews().isEmpty());
    // Deleting the item the bar is showing must empty the bar.
    delete item;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bar.subviews().isEmpty());
    // Resizes and lays out the bar with no item, to check that layout copes with the item gone.
    bar.setFrame(QRectF(0, 0, 480, NavigationBar::kHeight));
    bar.layoutIfNeeded();
    EXPECT_EQ(bar.item(), nullptr);
}

TEST(Navigation, AnItemKeptByItsScreenSurvivesBeingReplacedAndItsButtonFollowsIt)
{
    NavigationBar bar(QRectF(0, 0, 320, NavigationBar::kHeight));
    NavigationItem item;
    QObject screen;
    auto *send = new BarButtonItem(QStringLiteral("Send"));
    send->setParent(&screen);
    QPointer<BarButtonItem> passing = new BarButtonItem(QStringLiteral("Done"));
    item.setRightBarButtonItem(send);
    bar.showItem(&item, QString());
    // The right bar button item is shown as the bar's first subview.
    auto *button = qobject_cast<Button *>(bar.subviews().value(0));
    ASSERT_NE(button, nullptr);
    // The button follows later changes to its bar button item, not just its state when it was
    // shown.
    send->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());

    // The test expects the navigation item to adopt only a bar button item that has no parent.
    // When that item is replaced, the navigation item deletes it; an item parented elsewhere stays
    // with its owner.
    item.setRightBarButtonItem(passing);
    EXPECT_EQ(send->parent(), &screen) << "the screen's own item is not taken over, nor deleted";
    EXPECT_EQ(passing->parent(), &item);
    item.setRightBarButtonItem(send);
    EXPECT_TRUE(passing.isNull()) << "an item nobody else owned goes with its place";
}

TEST(Alerts, ButtonsAreIndexedFromTheCancelButtonAndTheDelegateHearsThePick)
{
    RecordingAlertPresenter presenter;
    AlertLog log;
    AlertView alert("Error", "Could not connect", &log, "OK", {"Retry"});
    // The cancel button comes first, so the other titles start at index 1.
    EXPECT_EQ(alert.cancelButtonIndex(), 0);
    EXPECT_EQ(alert.buttonTitleAtIndex(1), "Retry");
    alert.show();
    alert.show(); // an alert that is up is not shown twice
    EXPECT_EQ(presenter.shown.size(), 1);
    // Picks "Retry": the delegate hears the click before the dismissal, both with index 1.
    presenter.clickButton(1);
    EXPECT_EQ(log.events, (QStringList{"clicked 1", "dismissed 1"}));
    EXPECT_FALSE(alert.isVisible());
    EXPECT_EQ(presenter.top(), nullptr);

    ActionSheet sheet("Picture", &log, "Cancel", QString(), {"Save", "Copy"});
    // In an action sheet the cancel title comes after "Save" and "Copy", so its index is 2.
    EXPECT_EQ(sheet.cancelButtonIndex(), 2);
    EXPECT_EQ(sheet.kind(), AlertView::Kind::ActionSheet);
}

TEST(Alerts, AnAlertNobodyKeepsBelongsToTheApplicationUntilItIsDismissed)
{
    RecordingAlertPresenter presenter;
    AlertLog log;
    QPointer<AlertView> alert = new AlertView("Failed", "Try again later", &log, "OK");
    alert->showOwnedByApplication();
    EXPECT_EQ(alert->parent(), QCoreApplication::instance()) << "an alert up at quit goes with the application";
    presenter.clickButton(0);
    EXPECT_EQ(log.events, (QStringList{"clicked 0", "dismissed 0"}));
    // The dismissed alert is removed only when the deferred deletes are flushed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alert.isNull());
}

TEST(Alerts, AMessageBoxShowsTheAlertUntilAButtonIsPickedOrTheAlertIsDeleted)
{
    AlertLog log;
    // No presenter is installed in this test, so show puts up a QMessageBox.
    auto *alert = new AlertView("Error", "Could not connect", &log, "OK", {"Retry"});
    alert->show();
    QList<QMessageBox *> boxes = shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1);
    // The alert's title becomes the box's main text, and its message the informative text.
    EXPECT_EQ(boxes[0]->text(), "Error");
    alert->setMessage("Still no connection");
    // The box follows later message changes while it is on screen.
    EXPECT_EQ(boxes[0]->informativeText(), "Still no connection");
    for (QAbstractButton *button : boxes[0]->buttons())
        if (button->text() == "Retry")
            button->click();
    EXPECT_EQ(log.events, (QStringList{"clicked 1", "dismissed 1"}));
    EXPECT_TRUE(shownMessageBoxes().isEmpty());

    alert->show();
    ASSERT_EQ(shownMessageBoxes().size(), 1);
    // Deleting the alert while it is shown must also take down its box.
    delete alert;
    EXPECT_TRUE(shownMessageBoxes().isEmpty()) << "no box left answering a deleted alert";
}
