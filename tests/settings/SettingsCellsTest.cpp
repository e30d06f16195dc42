// The rows of the settings screens on their own: what they record, how typing is filtered and
// trimmed, how title and value share the row, which rows show a selection, and the texts of the
// number, time and action rows.
#include "SettingsTest.h"

#include "platform/ui/drawing/TextDrawing.h"
#include "settings/form/ChildPaneCell.h"
#include "settings/form/GRTitleCell.h"
#include "settings/form/KMTimeIntervalFormatter.h"
#include "settings/form/MultiValueCell.h"
#include "settings/form/NumberCell.h"
#include "settings/form/SliderCell.h"
#include "settings/form/TextfieldCell.h"
#include "settings/form/TimeIntervalCell.h"
#include "settings/form/ToggleSwitchCell.h"
#include "support/SimulatedMouse.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A row made from its specifier, recording into its own pending changes, shown at a width.
template <typename Cell>
struct ShownRow {
    // The cell class is chosen by cellFromConfiguration from the specifier's type. It is given
    // this row's own changes before cellDidInit and its configuration, so anything it records
    // lands in this object, and it gets a frame of the given width and 44 high inside the shown
    // host.
    ShownRow(const QVariantMap &specifier, qreal width = 400)
        : host(QRectF(0, 0, width, 44))
    {
        cell = static_cast<Cell *>(SettingsCell::cellFromConfiguration(specifier));
        cell->setChangedsettings(changes);
        cell->cellDidInit();
        cell->setConfiguration(specifier);
        cell->setFrame(QRectF(0, 0, width, 44));
        host.addSubview(cell);
        host.show();
        // Lays the row out once at construction, so frames can be read as soon as the row exists.
        layout();
    }
    // setNeedsLayout before layoutIfNeeded forces a fresh layout even when nothing has marked the
    // row as needing one.
    void layout()
    {
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
    }
    ui::View host;
    Cell *cell = nullptr;
    // A fresh changes object for each row, so a test reads only what this row recorded.
    GRSettingsChangesRef changes = std::make_shared<GRSettingsChanges>();
};

// The drawn width of the label's text, rounded up to a whole point: the width the tests expect a
// value label to be given.
qreal textWidth(const ui::Label *label)
{
    return std::ceil(ui::TextDrawing::sizeWithFont(label->text(), label->font()).width());
}

} // namespace

// The first setValue is taken as the stored value and records nothing. Tapping the switch then
// records true under its key. After prepareForReuse and clearing the changes, the next setValue
// again records nothing.
TEST(SettingsCells, TheFirstValueRecordsNothingAndEveryLaterOneIsRecordedUnderTheKey)
{
    ShownRow<ToggleSwitchCell> toggle(spec::row("PSToggleSwitchSpecifier", "Toggle", "ToggleKey"));
    toggle.cell->setValue(false);
    EXPECT_TRUE(toggle.changes->isEmpty());
    SimulatedMouse mouse(&toggle.host);
    mouse.tap(toggle.cell->toggle()->mapTo(&toggle.host, QPoint(10, 10)));
    EXPECT_EQ(toggle.changes->value("ToggleKey"), QVariant(true)) << "the switch records its new state";

    toggle.cell->prepareForReuse();
    toggle.changes->clear();
    toggle.cell->setValue(true);
    EXPECT_TRUE(toggle.changes->isEmpty()) << "a reused row starts afresh";

    // The text "2" matches the value 2 but is not that number, so the row shows "Two" followed by
    // two spaces and records the number 2 as a repair. The value 7 is in no entry of Values: it
    // shows "Config Error" yet stays the row's value.
    ShownRow<MultiValueCell> multi(spec::multi("Choice", "ChoiceKey", {qint64(1), qint64(2)}, {"One", "Two"}));
    multi.cell->setValue(QString("2"));
    EXPECT_EQ(static_cast<ui::Label *>(multi.cell->valueview())->text(), "Two  ");
    EXPECT_EQ(multi.changes->value("ChoiceKey"), QVariant(qint64(2))) << "a repair is recorded even as a first value";
    multi.cell->setValue(qint64(7));
    EXPECT_EQ(static_cast<ui::Label *>(multi.cell->valueview())->text(), "Config Error  ");
    EXPECT_EQ(multi.cell->value(), QVariant(qint64(7)));
}

// By default a typed leading space is refused and the text is trimmed; AllowLeadingSpaces lets the
// spaces in but still trims; adding DontTrimText keeps them. In the plain case, " abc " is
// recorded as "abc".
TEST(SettingsCells, ATextRowRefusesALeadingSpaceAndRecordsTheTrimmedText)
{
    struct Case {
        const char *name;
        QVariantMap flags;
        QString typed;
        QString recorded;
    };
    const Case cases[] = {
        {"plain", {}, " abc ", "abc"},
        {"leading spaces allowed", {{"AllowLeadingSpaces", true}}, "  abc  ", "abc"},
        {"kept untrimmed", {{"AllowLeadingSpaces", true}, {"DontTrimText", true}}, "  abc  ", "  abc  "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ShownRow<TextfieldCell> row(spec::row("PSTextFieldSpecifier", "Name", "NameKey", c.flags));
        // An empty first value, so the typed characters are the only change the row records.
        row.cell->setValue(QString(""));
        ui::TextField *field = row.cell->valuetextfield();
        ASSERT_TRUE(field->becomeFirstResponder());
        // keyClicks types one character at a time, so the recorded value is what remains after
        // each keystroke is filtered.
        QTest::keyClicks(field->editor(), c.typed);
        EXPECT_EQ(row.changes->value("NameKey"), QVariant(c.recorded));
        field->resignFirstResponder();
        EXPECT_EQ(field->text(), c.recorded) << "the field shows what was kept";
        EXPECT_EQ(row.cell->value(), QVariant(c.recorded));
    }
}

TEST(SettingsCells, TitleAndValueShareTheRowByOneRule)
{
    // A slider with a fixed size stands at the right.
    ShownRow<SliderCell> slider(spec::row("PSSliderSpecifier", "Size", "SizeKey", {{"FixedSize", 200}}), 700);
    slider.cell->setValue(3.0);
    slider.layout();
    // Worked numbers: in a row 700 wide, the 200-wide slider starts at 490 and ends at 690, 10
    // points in from the right edge.
    EXPECT_EQ(slider.cell->slider()->frame().left(), 490);
    EXPECT_EQ(slider.cell->slider()->frame().width(), 200);

    // A text field starts 18 points after a long title.
    ShownRow<TextfieldCell> field(spec::row("PSTextFieldSpecifier", "A Rather Long Title Here", "Key"));
    field.cell->setValue(QString("x"));
    field.layout();
    // The title frame takes the truncated whole-point text width. The assert makes sure the
    // field's start, title + 18, lies beyond 100, so this case checks a start that follows the
    // title.
    const qreal title = std::trunc(textWidth(field.cell->titlelabel()));
    ASSERT_GT(title + 18, 100);
    // The title starts 10 points in and spans the full 44-point height of the row.
    EXPECT_EQ(field.cell->titlelabel()->frame(), QRectF(10, 0, title, 44));
    EXPECT_EQ(field.cell->valuetextfield()->frame().left(), title + 18);

    // A value label ends at the margin; a title wider than its room is cut in the middle.
    ShownRow<NumberCell> number(
        spec::row("Integer", "A title much too long to fit beside its value in this row", "Count",
                  {{"FormatString", "%@ items"}}),
        300);
    // The format "%@ items" with the value 5 gives "5 items".
    number.cell->setValue(5);
    number.layout();
    const QRectF value = number.cell->valueview()->frame();
    const qreal width = number.cell->contentView()->bounds().width();
    EXPECT_EQ(static_cast<ui::Label *>(number.cell->valueview())->text(), "5 items");
    EXPECT_DOUBLE_EQ(value.right(), width - 3) << "with an accessory the margin is 3";
    // The title gets the content width minus the value's width, minus two margins of 3 and a gap
    // of 6, truncated. For a content width of 280 and a value 50 wide, that is 280 - 50 - 6 - 6 =
    // 218.
    EXPECT_EQ(number.cell->titlelabel()->frame().width(), std::trunc(width - value.width() - 2 * 3 - 6));
    EXPECT_EQ(number.cell->titlelabel()->lineBreakMode(), Qt::ElideMiddle);
}

TEST(SettingsCells, AWiderValueChosenLaterIsShownWhole)
{
    // The row was laid out for the narrow value it opened with; the user then chose a wider one
    // (the table gives the row its new value when the chooser closes, and lays out nothing).
    ShownRow<MultiValueCell> row(
        spec::multi("Download Full Text", "GRDownloadFullPost", {qint64(0), qint64(2)}, {"Never", "Always"}), 540);
    // The row is laid out for "Never". Setting "Always" and calling only layoutIfNeeded must still
    // resize the label, so setting a value has to mark the row for layout itself.
    row.cell->setValue(qint64(0));
    row.layout();
    row.cell->setValue(qint64(2));
    row.cell->layoutIfNeeded();

    const auto *value = static_cast<ui::Label *>(row.cell->valueview());
    EXPECT_EQ(value->text(), "Always  ");
    // The label is exactly as wide as its rounded-up text and eliding at that width changes
    // nothing, so the whole text shows; it still ends 3 points from the right.
    EXPECT_EQ(value->frame().width(), textWidth(value));
    EXPECT_EQ(ui::TextDrawing::elided(value->text(), value->font(), value->frame().width(), Qt::ElideRight),
              value->text());
    EXPECT_DOUBLE_EQ(value->frame().right(), row.cell->contentView()->bounds().width() - 3);
}

// A toggle row refuses both selection and highlight. A child pane row can be selected, and its
// title turns white only while it is selected. An action row takes its title from UseFor rather
// than Title, is centered in the content width less 20, and can be highlighted.
TEST(SettingsCells, OnlyRowsThatLeadSomewhereOrActShowTheSelection)
{
    ShownRow<ToggleSwitchCell> toggle(spec::row("PSToggleSwitchSpecifier", "Toggle", "Key"));
    toggle.cell->setSelected(true);
    toggle.cell->setHighlighted(true);
    EXPECT_FALSE(toggle.cell->isSelected());
    EXPECT_FALSE(toggle.cell->isHighlighted());

    ShownRow<ChildPaneCell> pane(spec::row("PSChildPaneSpecifier", "Pane"));
    pane.cell->setSelected(true);
    EXPECT_TRUE(pane.cell->isSelected());
    EXPECT_EQ(pane.cell->titlelabel()->textColor(), QColor(Qt::white));
    pane.cell->setSelected(false);
    EXPECT_NE(pane.cell->titlelabel()->textColor(), QColor(Qt::white));

    ShownRow<GRTitleCell> action(spec::row("PSGRTitleSpecifier", "Ignored", {}, {{"UseFor", "DeleteImage"}}));
    action.layout();
    EXPECT_EQ(action.cell->titlelabel()->text(), "Delete Cached Pictures") << "the title comes from the action";
    EXPECT_EQ(action.cell->titlelabel()->frame().width(), action.cell->contentView()->bounds().width() - 20);
    EXPECT_EQ(action.cell->titlelabel()->textAlignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    action.cell->setHighlighted(true);
    EXPECT_TRUE(action.cell->isHighlighted());
}

// Words style: 3725 seconds is 1 h + 2 mins + 5 secs; 1 takes the singular "min" or "sec"; zero
// reads "0 secs"; 59.5 reads "1 min", so seconds are rounded before being split. Clock style: 65
// gives "01:05" with no hour field under an hour, and 3725 gives "01:02:05".
TEST(SettingsCells, TimeSpansInWordsAndOnAClock)
{
    const QList<std::tuple<int, double, QString>> cases = {
        {KMTimeIntervalFormatter::Words, 61, "1 min 1 sec"},
        {KMTimeIntervalFormatter::Words, 125, "2 mins 5 secs"},
        {KMTimeIntervalFormatter::Words, 0, "0 secs"},
        {KMTimeIntervalFormatter::Words, 3725, "1 h 2 mins 5 secs"},
        {KMTimeIntervalFormatter::Words, 59.5, "1 min"},
        {KMTimeIntervalFormatter::Clock, 65, "01:05"},
        {KMTimeIntervalFormatter::Clock, 3725, "01:02:05"},
    };
    for (const auto &[style, seconds, text] : cases) {
        KMTimeIntervalFormatter formatter;
        formatter.setStyle(style);
        EXPECT_EQ(formatter.stringForTimeInterval(seconds), text) << seconds;
    }
    // A TimeInterval row shows its value in the words style.
    ShownRow<TimeIntervalCell> row(spec::row("TimeInterval", "Every", "IntervalKey"));
    row.cell->setValue(3725);
    EXPECT_EQ(static_cast<ui::Label *>(row.cell->valueview())->text(), "1 h 2 mins 5 secs");
}
