// The slider follows the pointer along its track between its ends, keeps its value inside them,
// and tells its targets at every move or, when not continuous, once the touch ends.
#include "platform/ui/controls/Slider.h"
#include "support/SimulatedMouse.h"

#include <QPixmap>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// A slider whose track runs 200 points, from x 22 to 222 of the window, over 0 to 100.
struct SliderOnWindow {
    SliderOnWindow()
    {
        // The width is 200 plus the thumb's diameter, so the thumb's centre travels 200 points
        // from one end to the other.
        slider = new Slider(QRectF(10, 10, 200 + Slider::kThumbDiameter, Slider::kHeight));
        slider->setMaximumValue(100);
        window.addSubview(slider);
        window.show();
        // Records the value at each ValueChanged, so the tests can check both when the slider
        // reports and what it reports.
        slider->addTarget(ControlEvent::ValueChanged, &window, [this](Control *) { told << slider->value(); });
    }
    // Maps a value to its point on the track: 25 gives x = 22 + 25 * 2 = 72.
    static QPoint at(qreal value) { return QPoint(int(22 + value * 2), 20); }

    View window{QRectF(0, 0, 300, 60)};
    Slider *slider = nullptr;
    QList<float> told;
};

} // namespace

TEST(Slider, AContinuousSliderTellsEveryMoveAndStaysBetweenItsEnds)
{
    SliderOnWindow s;
    SimulatedMouse mouse(&s.window);
    mouse.press(SliderOnWindow::at(25));
    EXPECT_FLOAT_EQ(s.slider->value(), 25);
    mouse.moveTo(SliderOnWindow::at(60));
    // x 290 is past the track's end at 222.
    mouse.moveTo(QPoint(290, 20));
    mouse.release();
    EXPECT_EQ(s.told, (QList<float>{25, 60, 100})) << "past the end the value stops at the maximum";

    s.told.clear();
    // Dragging to x 0, before the track's start, pins the value at the minimum.
    mouse.drag(SliderOnWindow::at(100), QPoint(0, 20));
    EXPECT_FLOAT_EQ(s.slider->value(), 0);
    EXPECT_FALSE(s.told.isEmpty());
    EXPECT_FLOAT_EQ(s.told.last(), 0);
}

TEST(Slider, AnotherSliderTellsOnceWhenTheTouchEndsWithANewValue)
{
    SliderOnWindow s;
    s.slider->setContinuous(false);
    // A value set from code is not reported, so the record stays empty.
    s.slider->setValue(50);
    SimulatedMouse mouse(&s.window);
    mouse.press(SliderOnWindow::at(10));
    mouse.moveTo(SliderOnWindow::at(80));
    // A non-continuous slider reports nothing while the touch is still down.
    EXPECT_TRUE(s.told.isEmpty());
    mouse.release();
    EXPECT_EQ(s.told, QList<float>{80});

    s.told.clear();
    mouse.drag(SliderOnWindow::at(80), SliderOnWindow::at(30));
    mouse.drag(SliderOnWindow::at(30), SliderOnWindow::at(80));
    // The tap presses and releases at 80, where the value already is, so it changes nothing.
    mouse.tap(SliderOnWindow::at(80));
    EXPECT_EQ(s.told, (QList<float>{30, 80})) << "a touch that ends where it began tells nobody";
}

TEST(Slider, ValuesFromCodeAreKeptInRangeAndTellNobody)
{
    SliderOnWindow s;
    s.slider->setMinimumValue(15);
    s.slider->setMaximumValue(50);
    s.slider->setValue(3);
    EXPECT_FLOAT_EQ(s.slider->value(), 15);
    s.slider->setValue(90);
    EXPECT_FLOAT_EQ(s.slider->value(), 50);
    // The value was 50, the old maximum, so it drops to the new maximum of 40.
    s.slider->setMaximumValue(40);
    EXPECT_FLOAT_EQ(s.slider->value(), 40) << "a lower maximum takes the value along";
    EXPECT_TRUE(s.told.isEmpty());
    // At the maximum, the thumb's centre sits on the track's right end.
    EXPECT_DOUBLE_EQ(s.slider->thumbRect().center().x(), s.slider->trackRect().right());

    s.slider->setEnabled(false);
    SimulatedMouse mouse(&s.window);
    mouse.tap(SliderOnWindow::at(0));
    EXPECT_FLOAT_EQ(s.slider->value(), 40) << "a disabled slider does not move";
}

TEST(Slider, EndPicturesShortenTheTrack)
{
    SliderOnWindow s;
    QPixmap picture(12, 12);
    picture.fill(Qt::gray);
    const qreal plain = s.slider->trackRect().width();
    s.slider->setMinimumValueImage(Image::fromPixmap(picture));
    s.slider->setMaximumValueImage(Image::fromPixmap(picture));
    // Each end image takes its 12-point width plus the gap off the track, once on each side.
    EXPECT_DOUBLE_EQ(s.slider->trackRect().width(), plain - 2 * (12 + Slider::kImageGap));
}
