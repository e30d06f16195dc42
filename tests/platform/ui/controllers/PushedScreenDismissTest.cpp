// A screen pushed inside a navigation controller that is presented as a sheet closes that sheet
// when it asks to be dismissed; inside a navigation controller that nobody presented it closes
// nothing.
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

using namespace ui;

TEST(PushedScreen, DismissingItselfClosesThePresentedNavigationController)
{
    ManualAnimationDriver driver;
    Window window;
    auto *root = new ViewController;
    window.setRootViewController(root);
    auto *navigation = new NavigationController(new ViewController);
    navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
    root->presentModalViewController(navigation, false);
    auto *pushed = new ViewController;
    navigation->pushViewController(pushed, false);
    auto *deeper = new ViewController;
    navigation->pushViewController(deeper, false);

    QPointer<NavigationController> sheet(navigation);
    deeper->dismissModalViewControllerAnimated(true);
    EXPECT_EQ(root->modalViewController(), nullptr);
    driver.advance(0.5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull()) << "the sheet went with every screen on it";
    EXPECT_EQ(window.presentedControllers(), QList<ViewController *>());
    window.setRootViewController(nullptr);
    delete root;
}

TEST(PushedScreen, InANavigationControllerNobodyPresentedNothingCloses)
{
    auto *first = new ViewController;
    NavigationController navigation(first);
    navigation.view();
    auto *pushed = new ViewController;
    navigation.pushViewController(pushed, false);
    pushed->dismissModalViewControllerAnimated(false);
    EXPECT_EQ(navigation.viewControllers(), (QList<ViewController *>{first, pushed}));

    // A screen that presented a sheet of its own closes that one, not its navigation controller.
    Window window;
    window.setRootViewController(&navigation);
    auto *sheet = new ViewController;
    pushed->presentModalViewController(sheet, false);
    pushed->dismissModalViewControllerAnimated(false);
    EXPECT_EQ(pushed->modalViewController(), nullptr);
    EXPECT_EQ(navigation.viewControllers().size(), 2);
    window.setRootViewController(nullptr);
}
