/*
 * Tests TextField's editing rules. Every kind of edit (typing, backspace, paste, input-method
 * commit) is put to the delegate as a range and a replacement before it takes effect. A refused
 * edit leaves both the field and its editor unchanged, and only user edits that are allowed post
 * TextDidChangeNotification. Further cases cover clear-button visibility by mode, return handling,
 * one editing field at a time, focus reasons, the left view, secure entry and font shrinking. The
 * fixture installs a RecordingDelegate, which answers from its flags and logs each question, and
 * counts the field's notifications from SetUp until TearDown.
 */
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/views/Label.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Answers as told and records what it was asked, in order.
struct RecordingDelegate : TextFieldDelegate
{
    QStringList log;
    bool allowBegin = true;
    bool allowEnd = true;
    bool allowClear = true;
    // Refuses any edit that would put this character into the field.
    QChar refused;

    bool textFieldShouldBeginEditing(TextField *) override
    {
        log << "shouldBegin";
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField *) override { log << "didBegin"; }
    bool textFieldShouldEndEditing(TextField *) override
    {
        log << "shouldEnd";
        return allowEnd;
    }
    void textFieldDidEndEditing(TextField *) override { log << "didEnd"; }
    bool textFieldShouldChangeCharactersInRange(TextField *, const TextRange &range, const QString &text) override
    {
        log << QStringLiteral("change %1,%2 \"%3\"").arg(range.location).arg(range.length).arg(text);
        // An edit is allowed when no character is set to refuse, or when the inserted text lacks
        // that character.
        return refused.isNull() || !text.contains(refused);
    }
    bool textFieldShouldClear(TextField *) override
    {
        log << "shouldClear";
        return allowClear;
    }
    bool textFieldShouldReturn(TextField *) override
    {
        log << "return";
        return false;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 200);
        field = new TextField(QRectF(10, 10, 300, 44));
        field->setDelegate(&delegate);
        window.addSubview(field);
        window.show();
        changes = foundation::NotificationCenter::defaultCenter().addObserver(
            TextField::TextDidChangeNotification, field, [this](const foundation::Notification &) { ++posted; });
    }
    // Removes the observer, whose handler captures this fixture, before the fixture goes away.
    void TearDown() override { foundation::NotificationCenter::defaultCenter().removeObserver(changes); }

    // Sends key clicks to the field's QLineEdit editor, as a user typing would.
    void type(const QString &text) { QTest::keyClicks(field->editor(), text); }

    View window{QRectF(0, 0, 400, 200)};
    TextField *field = nullptr;
    RecordingDelegate delegate;
    int posted = 0;
    // Holds the observer token so TearDown can remove it.
    foundation::NotificationCenter::ObserverToken changes = 0;
};

TEST_F(TextFieldTest, EveryKindOfEditAsksTheChangeQuestionWithItsRange)
{
    ASSERT_TRUE(field->becomeFirstResponder());
    delegate.log.clear();

    type("ab");
    QTest::keyClick(field->editor(), Qt::Key_Left);
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    QApplication::clipboard()->setText("XY");
    field->editor()->paste();
    QInputMethodEvent composed;
    composed.setCommitString("é");
    QApplication::sendEvent(field->editor(), &composed);

    // Traced: "ab" gives 0,0 and 1,0. Left moves the cursor to 1, and Backspace then removes 'a'
    // as 0,1. Paste inserts "XY" at 0, giving "XYb" with the cursor at 2. The commit then puts "é"
    // at 2, which gives "XYéb".
    EXPECT_EQ(delegate.log, (QStringList{"change 0,0 \"a\"", "change 1,0 \"b\"", "change 0,1 \"\"",
                                         "change 0,0 \"XY\"", "change 2,0 \"é\""}));
    EXPECT_EQ(field->text(), "XYéb");
    EXPECT_EQ(posted, 5) << "each allowed edit is posted";

    field->setText("set by the program");
    EXPECT_EQ(posted, 5) << "a change made by the program is not posted";
    EXPECT_EQ(delegate.log.size(), 5) << "nor asked about";
}

TEST_F(TextFieldTest, ARefusedEditLeavesTheTextAsItWas)
{
    field->becomeFirstResponder();
    delegate.refused = QLatin1Char('!');
    // "h" and "i" are allowed and "!" is refused. The pasted "x!y" contains "!", so all of it is
    // refused. That makes two posts.
    type("hi!");
    QApplication::clipboard()->setText("x!y");
    field->editor()->paste();

    EXPECT_EQ(field->text(), "hi");
    EXPECT_EQ(field->editor()->text(), "hi");
    EXPECT_EQ(posted, 2);
}

TEST_F(TextFieldTest, TheClearButtonShowsByItsModeAndClearsThroughTheQuestions)
{
    struct Case {
        TextFieldViewMode mode;
        bool editing;
        bool shown;
    };
    const Case cases[] = {
        {TextFieldViewMode::Never, true, false},        {TextFieldViewMode::Always, false, true},
        {TextFieldViewMode::WhileEditing, true, true},  {TextFieldViewMode::WhileEditing, false, false},
        {TextFieldViewMode::UnlessEditing, false, true}, {TextFieldViewMode::UnlessEditing, true, false},
    };
    for (const Case &c : cases) {
        // Encodes the mode and the editing flag into one number, so a failure shows which case it
        // came from.
        SCOPED_TRACE(int(c.mode) * 10 + c.editing);
        field->setClearButtonMode(c.mode);
        c.editing ? field->becomeFirstResponder() : field->resignFirstResponder();
        field->setText("text");
        EXPECT_EQ(!field->clearButton()->isViewHidden(), c.shown);
        // A visible clear button takes its width out of the 300-point text rect.
        EXPECT_EQ(field->textRect().width(), c.shown ? 300 - TextField::kClearButtonWidth : 300);
        field->setText("");
        EXPECT_TRUE(field->clearButton()->isViewHidden()) << "an empty field has nothing to clear";
    }

    field->setClearButtonMode(TextFieldViewMode::Always);
    field->setText("keep");
    delegate.allowClear = false;
    // The delegate refuses to clear, so the text stays.
    field->clearButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(field->text(), "keep");

    delegate.allowClear = true;
    delegate.log.clear();
    field->clearButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(field->text(), "");
    // Clearing asks shouldClear first, then puts the change to the delegate as the whole
    // four-character range of "keep" being replaced by nothing.
    EXPECT_EQ(delegate.log.mid(0, 2), (QStringList{"shouldClear", "change 0,4 \"\""}));
    // Only the clear is posted; setting "keep" from code was not.
    EXPECT_EQ(posted, 1);
}

TEST_F(TextFieldTest, ReturnIsAskedOnlyWithTextWhenThatIsTheRule)
{
    field->becomeFirstResponder();
    field->setEnablesReturnKeyAutomatically(true);
    delegate.log.clear();
    QTest::keyClick(field->editor(), Qt::Key_Return);
    // With the automatic rule on and the field empty, Return is not put to the delegate at all.
    EXPECT_TRUE(delegate.log.isEmpty());

    type("x");
    // Enter is handled the same way as Return.
    QTest::keyClick(field->editor(), Qt::Key_Enter);
    EXPECT_EQ(delegate.log.last(), "return");

    field->setEnablesReturnKeyAutomatically(false);
    field->setText("");
    QTest::keyClick(field->editor(), Qt::Key_Return);
    // With the rule off, Return on the empty field is asked too, bringing the count to 2.
    EXPECT_EQ(delegate.log.count("return"), 2);
}

TEST_F(TextFieldTest, OneFieldEditsAtATimeAndTheDelegateMayHoldOrRefuseIt)
{
    auto *other = new TextField(QRectF(10, 100, 300, 44));
    RecordingDelegate otherDelegate;
    other->setDelegate(&otherDelegate);
    window.addSubview(other);

    delegate.allowBegin = false;
    // The delegate refuses, so the field neither takes first responder nor starts editing.
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(field->isEditing());

    delegate.allowBegin = true;
    ASSERT_TRUE(field->becomeFirstResponder());
    delegate.allowEnd = false;
    EXPECT_FALSE(other->becomeFirstResponder()) << "the field that edits keeps on when it may not end";
    EXPECT_TRUE(field->isEditing());

    delegate.allowEnd = true;
    delegate.log.clear();
    EXPECT_TRUE(other->becomeFirstResponder());
    // When the other field takes over, the editing field is asked to end and then told that it
    // ended.
    EXPECT_EQ(delegate.log, (QStringList{"shouldEnd", "didEnd"}));
    EXPECT_TRUE(other->isFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextFieldTest, FocusFromAClickBeginsEditingOnlyWhenAllowed)
{
    const auto focusIn = [this] {
        // A focus-in caused by a mouse click, sent straight to the editor.
        QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(field->editor(), &event);
    };
    delegate.allowBegin = false;
    focusIn();
    EXPECT_FALSE(field->isEditing());

    delegate.allowBegin = true;
    delegate.log.clear();
    focusIn();
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(delegate.log, (QStringList{"shouldBegin", "didBegin"}));

    // Another window taking the keys for a while does not end the editing; a click elsewhere does.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(field->editor(), &away);
    EXPECT_TRUE(field->isEditing());
    QFocusEvent elsewhere(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(field->editor(), &elsewhere);
    EXPECT_FALSE(field->isEditing());
    // Skips the shouldBegin and didBegin entries from the focus-in.
    EXPECT_EQ(delegate.log.mid(2), (QStringList{"shouldEnd", "didEnd"}));
}

TEST_F(TextFieldTest, TheLeftViewTakesItsPlaceAndSecureEntryHidesTheText)
{
    auto *label = new Label(QRectF(0, 0, 100, 44));
    field->setLeftView(label);
    field->setLeftViewMode(TextFieldViewMode::Always);
    EXPECT_EQ(field->leftViewRect(), QRectF(0, 0, 100, 44));
    // The text takes the 200 points left beside the 100-point left view, and the editor's geometry
    // follows it.
    EXPECT_EQ(field->textRect(), QRectF(100, 0, 200, 44));
    EXPECT_EQ(field->editor()->geometry(), QRect(100, 0, 200, 44));

    field->setLeftViewMode(TextFieldViewMode::WhileEditing);
    // WhileEditing mode with no editing going on hides the view and gives its space back to the
    // text.
    EXPECT_TRUE(label->isViewHidden());
    EXPECT_EQ(field->textRect().x(), 0);

    field->setSecureTextEntry(true);
    field->setText("secret");
    // The editor shows six copies of one masking character in place of "secret".
    EXPECT_EQ(field->editor()->displayText(), QString(6, field->editor()->displayText().at(0)));
    EXPECT_NE(field->editor()->displayText(), "secret");
}

TEST_F(TextFieldTest, TheFontShrinksToFitDownToTheMinimum)
{
    QFont big = field->font();
    big.setPixelSize(30);
    field->setFont(big);
    field->setAdjustsFontSizeToFitWidth(true);
    field->setMinimumFontSize(12);
    field->setText("short");
    // "short" fits at 30 pixels, so the font is not reduced.
    EXPECT_EQ(field->fontInUse().pixelSize(), 30);
    field->setText(QString(60, QLatin1Char('w')));
    // Sixty "w" characters are too wide even at 12, so the font stops at the minimum.
    EXPECT_EQ(field->fontInUse().pixelSize(), 12);
    // Wider than the field at 30 points, narrower at 12.
    field->setText(QString(18, QLatin1Char('w')));
    EXPECT_GT(field->fontInUse().pixelSize(), 12);
    EXPECT_LT(field->fontInUse().pixelSize(), 30);
}

} // namespace
