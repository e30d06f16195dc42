/*
 * Checks an editable table cell: how it lays out its name label and text field, and how it
 * consults an optional delegate while the field is edited. Keystrokes reach the field's editor
 * through QTest, and each question the cell asks goes to the delegate set with setDelegate. The
 * tests expect a delegate's answer to decide only the questions it overrides, and every other
 * question to be treated as yes. Each delegate is a local that stays in scope for all edits made
 * while it is set.
 */
#include "appearance/forms/GREditableTableViewCell.h"
#include "support/QtPrinters.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Refuses digits and ends; records what it heard.
struct PickyForm : OWEditableTableViewCellDelegate
{
    // Every delegate call is appended here in call order, so a test can compare the exact sequence
    // of questions and notices.
    QStringList heard;
    void cellDidChangeCharacters(GREditableTableViewCell *) override { heard << "changed"; }
    bool cellShouldChangeCharactersInRange(GREditableTableViewCell *, const QString &text,
                                           const ui::TextRange &range) override
    {
        // Records the inserted text and where its range starts, then refuses any text holding a
        // digit: typing "a1" is heard as "a" at 0 and "1" at 1, and only the first gets through.
        heard << QStringLiteral("change %1 at %2").arg(text).arg(range.location);
        return !text.contains(QRegularExpression(QStringLiteral("[0-9]")));
    }
    bool cellShouldEndEditing(GREditableTableViewCell *) override
    {
        heard << "shouldEnd";
        // Refusing to end editing keeps the field first responder, which is why
        // resignFirstResponder is expected to fail while this delegate is set.
        return false;
    }
};

// Answers only the return question, with no.
struct ReturnOnlyForm : OWEditableTableViewCellDelegate
{
    // Only the return question is overridden, so the change and end-editing questions are left to
    // the cell's own answer.
    bool cellShouldReturn(GREditableTableViewCell *) override { return false; }
};

class EditableCellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed 300 by 44 frame, laid out once, gives the layout test known bounds to measure
        // against.
        cell.setFrame(QRectF(0, 0, 300, 44));
        cell.layoutIfNeeded();
    }
    GREditableTableViewCell cell{ui::TableViewCellStyle::Default, QStringLiteral("Cell")};
};

TEST_F(EditableCellTest, TheNameTakesTheLeftAndTheFieldTheRest)
{
    cell.layoutSubviews();
    const qreal right = cell.contentView()->bounds().width();
    // The label sits at the 8 point margin and is 85 wide, so the field starts at 8 + 85 = 93 and
    // runs to the content view's right edge.
    EXPECT_EQ(cell.nameLabel()->frame(), QRectF(8, 8, 85, 30));
    EXPECT_EQ(cell.textField()->frame(), QRectF(93, 14, right - 93, 22));

    // With a zero-width name the field's x becomes 8 + 0.
    cell.setSizeOfNameLabel(0);
    cell.layoutSubviews();
    EXPECT_EQ(cell.nameLabel()->frame().width(), 0);
    EXPECT_EQ(cell.textField()->frame().x(), 8) << "the field starts after the margin alone";
}

TEST_F(EditableCellTest, WithoutADelegateEveryEditIsAccepted)
{
    ASSERT_TRUE(cell.textField()->becomeFirstResponder());
    QTest::keyClicks(cell.textField()->editor(), "a1");
    EXPECT_EQ(cell.textField()->text(), "a1");
    EXPECT_TRUE(cell.textField()->resignFirstResponder());
}

TEST_F(EditableCellTest, TheFormDecidesOnlyWhatItAnswers)
{
    PickyForm form;
    cell.setDelegate(&form);
    cell.textField()->becomeFirstResponder();
    QTest::keyClicks(cell.textField()->editor(), "a1");
    // The digit was refused, so only "a" remains, and "changed" follows only the accepted edit,
    // not the refused one.
    EXPECT_EQ(cell.textField()->text(), "a");
    EXPECT_EQ(form.heard, (QStringList{"change a at 0", "changed", "change 1 at 1"}));
    EXPECT_FALSE(cell.textField()->resignFirstResponder()) << "the form holds the editing";

    ReturnOnlyForm returnOnly;
    // The field is still first responder from the earlier edit, so the new delegate is asked about
    // the next keys at once.
    cell.setDelegate(&returnOnly);
    QTest::keyClicks(cell.textField()->editor(), "2");
    EXPECT_EQ(cell.textField()->text(), "a2") << "unanswered questions are yes";
    // Ending is no longer refused, because ReturnOnlyForm leaves that question unanswered.
    EXPECT_TRUE(cell.textField()->resignFirstResponder());
}

TEST_F(EditableCellTest, AnotherFieldsChangeIsNotThisRowsBusiness)
{
    PickyForm form;
    cell.setDelegate(&form);
    // A second cell without a delegate: editing its field must not reach the first cell's
    // delegate, so nothing is heard.
    GREditableTableViewCell other(ui::TableViewCellStyle::Default, QStringLiteral("Cell"));
    other.textField()->becomeFirstResponder();
    QTest::keyClicks(other.textField()->editor(), "x");
    EXPECT_TRUE(form.heard.isEmpty());
    other.textField()->resignFirstResponder();
}

} // namespace
