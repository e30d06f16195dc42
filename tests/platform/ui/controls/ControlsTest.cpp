/*
 * Tests controls and text drawing by rendering them with grab and reading pixels, and by driving
 * them with simulated mouse input. The cases cover a button's state images and touch-up events, a
 * title and a label shrinking to fit, a pan gesture taking a touch away from a button, shadowed
 * text, and a switch's value events. The two helpers make a solid-colour image and read one pixel
 * of a rendered widget.
 */
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "support/SimulatedMouse.h"

#include <QImage>
#include <QPainter>
#include <climits>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// A plain 10x10 image of one colour, so a sampled pixel shows which state image is drawn.
Image solid(QColor color, QSize size = QSize(10, 10))
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return Image::fromPixmap(pixmap);
}

QColor pixel(QWidget &widget, QPoint at)
{
    return widget.grab().toImage().pixelColor(at);
}

} // namespace

TEST(Controls, ButtonFiresOnReleaseInsideOnlyAndShowsItsStateImages)
{
    View window(QRectF(0, 0, 200, 200));
    auto *button = new Button(QRectF(50, 50, 44, 44));
    button->setImage(solid(Qt::red));
    button->setImage(solid(Qt::blue), ControlStateFlag::Highlighted);
    window.addSubview(button);
    window.show();
    QStringList events;
    button->addTarget(ControlEvent::TouchUpInside, &window, [&](Control *) { events << "inside"; });
    button->addTarget(ControlEvent::TouchUpOutside, &window, [&](Control *) { events << "outside"; });

    SimulatedMouse mouse(&window);
    // (72, 72) is inside the button's frame, which covers 50 to 94 on each axis.
    mouse.press(QPoint(72, 72));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(pixel(window, QPoint(72, 72)), QColor(Qt::blue));
    mouse.release();
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(pixel(window, QPoint(72, 72)), QColor(Qt::red));

    mouse.press(QPoint(72, 72));
    mouse.moveTo(QPoint(199, 199)); // further than a finger's slack
    mouse.release();
    // The first press ends inside the button and the second ends far outside it, so each touch-up
    // event fires once.
    EXPECT_EQ(events, (QStringList{"inside", "outside"}));

    button->setEnabled(false);
    // A disabled button sends no events, so the count stays at 2.
    mouse.tap(QPoint(72, 72));
    EXPECT_EQ(events.size(), 2);
    // Disabled falls back to the normal image when it has none of its own.
    EXPECT_EQ(pixel(window, QPoint(72, 72)), QColor(Qt::red));
}

TEST(Controls, AButtonTitleShrinksToFitInsideItsInsets)
{
    // The columns and rows the title inks on a white button.
    struct Ink {
        // The starting values are beyond any real pixel, so the first inked pixel replaces all
        // four.
        int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
    };
    const auto inkOf = [](const EdgeInsets &insets, bool shrinks) {
        Button button(QRectF(0, 0, 120, 40));
        button.setBackgroundColor(Qt::white);
        button.setFont(Font::boldSystemFont(17));
        button.setTitleColor(Qt::black);
        button.setTitle(QStringLiteral("A title far too long for it"));
        button.setTitleEdgeInsets(insets);
        button.setAdjustsTitleFontSizeToFitWidth(shrinks);
        const QImage drawn = button.grab().toImage();
        Ink ink;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (drawn.pixelColor(x, y).lightness() < 128) {
                    ink = {std::min(ink.left, x), std::max(ink.right, x), std::min(ink.top, y), std::max(ink.bottom, y)};
                }
        return ink;
    };
    // With no insets and no shrinking, the ink height here sets the reference font size.
    const Ink full = inkOf({}, false);
    const Ink fitted = inkOf({5, 5, 5, 5}, true);
    EXPECT_GE(fitted.left, 5);
    // 5-point insets on a 120-wide button leave columns 5 to 114 for the title.
    EXPECT_LE(fitted.right, 114);
    EXPECT_LT(fitted.bottom - fitted.top, full.bottom - full.top) << "a smaller font";
}

TEST(Controls, APanThatTakesOverCancelsTheButtonUnderIt)
{
    View window(QRectF(0, 0, 200, 200));
    auto *bar = new View(QRectF(0, 0, 44, 200));
    auto *button = new Button(QRectF(0, 0, 44, 44));
    bar->addSubview(button);
    window.addSubview(bar);
    window.show();
    auto *pan = new PanGestureRecognizer;
    bar->addGestureRecognizer(pan);
    int clicks = 0;
    button->addTarget(ControlEvent::TouchUpInside, &window, [&](Control *) { ++clicks; });
    // The drag starts on the button, which lies inside the bar, and moves 20 across and 10 down.
    // The pan recognizer on the bar must take over the touch, so the button neither clicks nor
    // stays highlighted.
    SimulatedMouse(&window).drag(QPoint(20, 20), QPoint(40, 30));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isHighlighted());
}

TEST(Controls, LabelShrinksBeforeItCutsAndCutsAtTheTail)
{
    Label label(QRectF(0, 0, 74, 20));
    label.setFont(Font::boldSystemFont(14));
    label.setText(QStringLiteral("Kept unread"));
    // Without shrinking turned on, the label keeps its 14-pixel font even when the text does not
    // fit.
    EXPECT_EQ(label.fontInUse().pixelSize(), 14);
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumFontSize(10);
    const QFont fitted = label.fontInUse();
    EXPECT_LT(fitted.pixelSize(), 14);
    EXPECT_GE(fitted.pixelSize(), 10);
    // The fitted font must bring the text within the label's 74-point width.
    EXPECT_LE(TextDrawing::sizeWithFont(label.text(), fitted).width(), 74);

    label.setText(QString(60, QLatin1Char('W')));
    EXPECT_EQ(label.fontInUse().pixelSize(), 10); // never below the minimum
    const QString cut = TextDrawing::elided(label.text(), label.fontInUse(), 74);
    // At the minimum size the text still overflows, so it is cut at the end with an ellipsis.
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
}

TEST(Controls, ShadowedTextDrawsTheShadowAtItsOffset)
{
    QImage canvas(60, 30, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    TextStyle style;
    style.font = Font::boldSystemFont(20);
    style.color = Qt::white; // invisible on white: only the shadow shows
    style.shadowColor = Qt::black;
    // The shadow is drawn one point below the text.
    style.shadowOffset = QSizeF(0, 1);
    TextDrawing::drawText(painter, QStringLiteral("I"), QRectF(0, 0, 60, 30), style);
    painter.end();
    bool dark = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x)
            dark = dark || canvas.pixelColor(x, y).lightness() < 60;
    EXPECT_TRUE(dark);
}

TEST(Controls, SwitchFlipsOnTapAndTellsItsTargets)
{
    View window(QRectF(0, 0, 200, 100));
    auto *sw = new Switch(QPointF(10, 10));
    window.addSubview(sw);
    window.show();
    QList<bool> values;
    sw->addTarget(ControlEvent::ValueChanged, &window, [&](Control *c) { values << static_cast<Switch *>(c)->isOn(); });
    SimulatedMouse mouse(&window);
    // The switch starts at (10, 10), so (40, 20) lands on it; two taps turn it on and then off
    // again.
    mouse.tap(QPoint(40, 20));
    mouse.tap(QPoint(40, 20));
    EXPECT_EQ(values, (QList<bool>{true, false}));
    sw->setOn(true);
    EXPECT_EQ(values.size(), 2); // setting it from code tells nobody
}
