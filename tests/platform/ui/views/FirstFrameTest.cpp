/*
 * Checks FirstFrame::whenDrawn, which holds work until a window has been painted. The work runs
 * once, after at least one paint, and never inside the whenDrawn call itself. For a window already
 * exposed, it runs on a later turn of the event loop. If the window is destroyed before its first
 * frame, the work never runs. CountingWindow counts paint events so the tests can see that
 * painting came first.
 */
#include "platform/ui/views/FirstFrame.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using ui::FirstFrame;

namespace {

// A window that counts the frames it has drawn.
class CountingWindow : public QWidget {
public:
    CountingWindow() { resize(200, 100); }
    int frames = 0;

protected:
    // Each paint event counts as one drawn frame.
    void paintEvent(QPaintEvent *) override { ++frames; }
};

} // namespace

TEST(FirstFrame, WorkWaitsForTheFirstFrameAndRunsOnce)
{
    CountingWindow window;
    window.show();
    int framesWhenRun = -1;
    int runs = 0;
    FirstFrame::whenDrawn(&window, [&] {
        framesWhenRun = window.frames;
        ++runs;
    });
    EXPECT_EQ(runs, 0) << "never during the launch itself";

    // qWaitFor keeps the event loop turning until the work has run or the wait times out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }));
    EXPECT_GE(framesWhenRun, 1) << "the window was drawn first";
    // Hiding and re-showing the window forces new frames. The work must not run again for them.
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1) << "later frames run nothing again";
}

TEST(FirstFrame, AWindowAlreadyOnScreenRunsTheWorkOnTheNextTurn)
{
    CountingWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool ran = false;
    FirstFrame::whenDrawn(&window, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }));
}

TEST(FirstFrame, AWindowGoneBeforeItsFirstFrameRunsNothing)
{
    auto window = std::make_unique<CountingWindow>();
    window->show();
    bool ran = false;
    FirstFrame::whenDrawn(window.get(), [&] { ran = true; });
    // Destroying the window before events are processed means its first paint never happens. Two
    // processEvents calls give any queued work a chance to run.
    window.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}
