/*
 * Checks TableViewCell on its own, without a table. The contentView frame is checked against the
 * separator, accessory and editing settings, and labels and the image are checked in each standard
 * style. The selection background and label highlight are checked too, with the animated deselect
 * stepped through a manual animation driver. A default cell is 320 by 44, as the bare case shows.
 */
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/tables/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "support/QtPrinters.h"

#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>

using namespace ui;

TEST(TableViewCell, TheContentViewSitsBesideTheAccessoryAndIndentsWhileEditing)
{
    struct Case
    {
        const char *name;
        std::function<void(TableViewCell &)> setUp;
        QRectF content;
    };
    // Widths by subtraction: the separator takes 1 point off the bottom, the disclosure indicator
    // takes 30, and the 50-wide accessory view takes 60 (320 − 260).
    const Case cases[] = {
        {"bare", [](TableViewCell &) {}, QRectF(0, 0, 320, 44)},
        {"separator line", [](TableViewCell &c) { c.setSeparator(TableViewCellSeparatorStyle::SingleLine, Qt::gray); },
         QRectF(0, 0, 320, 43)},
        {"disclosure indicator", [](TableViewCell &c) { c.setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator); },
         QRectF(0, 0, 290, 44)},
        {"own accessory view over the type",
         [](TableViewCell &c) {
             c.setAccessoryType(TableViewCellAccessoryType::Checkmark);
             // The view is set after the checkmark type, and the 260-wide result shows the view,
             // not the checkmark, decides the space.
             c.setAccessoryView(new View(QRectF(0, 0, 50, 30)));
         },
         QRectF(0, 0, 260, 44)},
        {"editing a deletable row",
         [](TableViewCell &c) {
             c.setEditingStyle(TableViewCellEditingStyle::Delete);
             // The content indents by 32 only because both the delete style and editing are set;
             // the last case shows editing alone does not indent.
             c.setEditing(true);
         },
         QRectF(32, 0, 288, 44)},
        {"editing a row that is not indented",
         [](TableViewCell &c) {
             c.setEditingStyle(TableViewCellEditingStyle::Delete);
             // Set before editing starts, so turning editing on never indents the content.
             c.setShouldIndentWhileEditing(false);
             c.setEditing(true);
         },
         QRectF(0, 0, 320, 44)},
        {"editing a row with no editing style",
         [](TableViewCell &c) { c.setEditing(true); },
         QRectF(0, 0, 320, 44)},
    };
    // Each case gets a fresh default cell, so the setups cannot affect one another.
    for (const Case &c : cases) {
        TableViewCell cell;
        c.setUp(cell);
        EXPECT_EQ(cell.contentView()->frame(), c.content) << c.name;
    }

    TableViewCell cell;
    cell.setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    // Disclosure keeps its 30 points on the wider cell: 400 − 30 = 370, and the height follows to
    // 60 with no layoutIfNeeded call.
    cell.setFrame(QRectF(0, 0, 400, 60));
    EXPECT_EQ(cell.contentView()->frame(), QRectF(0, 0, 370, 60)) << "a new frame lays the cell out at once";
}

TEST(TableViewCell, TheStandardStylesPlaceTheirLabels)
{
    QPixmap picture(20, 20);
    picture.fill(Qt::red);

    TableViewCell plain(TableViewCellStyle::Default);
    EXPECT_EQ(plain.detailTextLabel(), nullptr);
    plain.textLabel()->setText("Settings");
    plain.imageView()->setImage(Image::fromPixmap(picture));
    plain.setIndentationLevel(2);
    plain.layoutIfNeeded();
    // The 20-point image is centred vertically, (44 − 20) / 2 = 12, and indentation level 2 puts
    // it at x 30.
    EXPECT_EQ(plain.imageView()->frame(), QRectF(30, 12, 20, 20));
    // The label starts 10 points after the image ends (50 + 10) and runs to 310, the same right
    // edge the Value1 detail ends at.
    EXPECT_EQ(plain.textLabel()->frame(), QRectF(60, 0, 250, 44));

    TableViewCell subtitle(TableViewCellStyle::Subtitle);
    subtitle.textLabel()->setText("Title");
    subtitle.detailTextLabel()->setText("Detail");
    subtitle.layoutIfNeeded();
    EXPECT_LT(subtitle.textLabel()->frame().bottom(), 30);
    // In Subtitle style the detail starts exactly where the title ends, both inside the top part
    // of the 44-point cell.
    EXPECT_EQ(subtitle.detailTextLabel()->frame().top(), subtitle.textLabel()->frame().bottom());

    TableViewCell value(TableViewCellStyle::Value1);
    value.textLabel()->setText("Theme");
    value.detailTextLabel()->setText("Dark");
    value.layoutIfNeeded();
    EXPECT_EQ(value.detailTextLabel()->frame().right(), 310) << "the value ends at the right margin";
    EXPECT_LE(value.textLabel()->frame().right(), value.detailTextLabel()->frame().left());
}

TEST(TableViewCell, SelectionShowsBehindTheContentAndFadesOutWhenAnimated)
{
    ManualAnimationDriver driver;
    TableViewCell cell;
    Label *label = cell.textLabel();
    // With style None, selecting builds no background view and leaves the label unhighlighted.
    cell.setSelectionStyle(TableViewCellSelectionStyle::None);
    cell.setSelected(true);
    EXPECT_EQ(cell.selectedBackgroundView(), nullptr) << "no selection look for style none";
    EXPECT_FALSE(label->isHighlighted());

    cell.setSelectionStyle(TableViewCellSelectionStyle::Gray);
    // Switching to Gray while already selected creates the background at once, at full alpha.
    View *background = cell.selectedBackgroundView();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->alpha(), 1);
    EXPECT_TRUE(label->isHighlighted());
    // A lower index in subviews means the background is drawn behind the content view.
    EXPECT_LT(cell.subviews().indexOf(background), cell.subviews().indexOf(cell.contentView()));

    // The second argument animates the deselect. The label unhighlights at once, while the
    // background fades on the driver's clock.
    cell.setSelected(false, true);
    EXPECT_FALSE(label->isHighlighted());
    driver.advance(0.15);
    // At 0.15 s the presentation opacity is somewhere between the ends, so the fade is in progress
    // and not a jump.
    EXPECT_GT(background->layer().presentationOpacity(), 0.1);
    EXPECT_LT(background->layer().presentationOpacity(), 0.9);
    driver.settle();
    EXPECT_EQ(background->layer().presentationOpacity(), 0);

    cell.setHighlighted(true);
    EXPECT_EQ(background->alpha(), 1) << "highlighted shows the same";
    // Reuse clears the highlight and drops the background's alpha to 0 without any animation step.
    cell.prepareForReuse();
    EXPECT_FALSE(cell.isHighlighted());
    EXPECT_EQ(background->alpha(), 0);
}
