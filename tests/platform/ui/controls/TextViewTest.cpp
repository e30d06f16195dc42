/*
 * Drives a TextView with real key clicks and a paste, and checks that each edit goes through the
 * delegate's begin and change questions before it lands. RecordingDelegate logs every question and
 * answer and can refuse to begin editing or refuse any text holding one character. The fixture
 * places the view in a shown window and counts TextDidChangeNotification posts from that view
 * alone. TearDown removes the observer so the lambda, which captures the fixture, is not called
 * after the fixture is gone.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace ui;

namespace {

struct RecordingDelegate : TextViewDelegate
{
    QStringList log;
    bool allowBegin = true;
    // A null character means nothing is refused; any other character makes the change question
    // refuse every replacement that contains it.
    QChar refused;

    bool textViewShouldBeginEditing(TextView *) override
    {
        log << "shouldBegin";
        return allowBegin;
    }
    void textViewDidEndEditing(TextView *) override { log << "didEnd"; }
    bool textViewShouldChangeTextInRange(TextView *, const TextRange &range, const QString &text) override
    {
        log << QStringLiteral("change %1,%2 \"%3\"").arg(range.location).arg(range.length).arg(text);
        return refused.isNull() || !text.contains(refused);
    }
    void textViewDidChange(TextView *) override { log << "didChange"; }
};

class TextViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        textView = new TextView(QRectF(10, 10, 300, 120));
        textView->setDelegate(&delegate);
        window.addSubview(textView);
        window.show();
        // Observing with textView as the sender limits the count to that view's posts; the token
        // is kept so TearDown can remove it.
        changes = foundation::NotificationCenter::defaultCenter().addObserver(
            TextView::TextDidChangeNotification, textView, [this](const foundation::Notification &) { ++posted; });
    }
    void TearDown() override { foundation::NotificationCenter::defaultCenter().removeObserver(changes); }

    View window{QRectF(0, 0, 400, 200)};
    TextView *textView = nullptr;
    RecordingDelegate delegate;
    int posted = 0;
    foundation::NotificationCenter::ObserverToken changes = 0;
};

} // namespace

TEST_F(TextViewTest, LinesAreTypedThroughTheChangeQuestionAndPosted)
{
    ASSERT_TRUE(textView->becomeFirstResponder());
    QTest::keyClicks(textView->editor(), "ab");
    QTest::keyClick(textView->editor(), Qt::Key_Return);
    QTest::keyClicks(textView->editor(), "c");
    // The backspace shows up as a replacement of range location 3, length 1 with an empty string,
    // the "c" typed at 3.
    QTest::keyClick(textView->editor(), Qt::Key_Backspace);

    EXPECT_EQ(textView->text(), "ab\n");
    EXPECT_EQ(delegate.log, (QStringList{"shouldBegin", "change 0,0 \"a\"", "didChange", "change 1,0 \"b\"",
                                         "didChange", "change 2,0 \"\n\"", "didChange", "change 3,0 \"c\"",
                                         "didChange", "change 3,1 \"\"", "didChange"}));
    // Five edits (a, b, Return, c, Backspace) each pass the change question and post once.
    EXPECT_EQ(posted, 5);

    textView->setText("set by the program");
    EXPECT_EQ(posted, 5) << "a change made by the program is not posted";
}

TEST_F(TextViewTest, ARefusedEditOrBeginningLeavesTheViewAsItWas)
{
    delegate.allowBegin = false;
    EXPECT_FALSE(textView->becomeFirstResponder());
    EXPECT_FALSE(textView->isFirstResponder());

    delegate.allowBegin = true;
    ASSERT_TRUE(textView->becomeFirstResponder());
    delegate.refused = QLatin1Char('!');
    // Only the "!" is refused, so "h" and "i" land and post twice; the paste below holds "!" and
    // is refused as a whole, newline included.
    QTest::keyClicks(textView->editor(), "hi!");
    QApplication::clipboard()->setText("x!\ny");
    textView->editor()->paste();
    EXPECT_EQ(textView->text(), "hi");
    // Checking the editor as well as text() shows a refused edit leaves nothing behind in the
    // underlying widget.
    EXPECT_EQ(textView->editor()->toPlainText(), "hi");
    EXPECT_EQ(posted, 2);

    EXPECT_TRUE(textView->resignFirstResponder());
    EXPECT_EQ(delegate.log.last(), "didEnd");
}
