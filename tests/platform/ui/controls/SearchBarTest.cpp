/*
 * Tests SearchBar against a recording delegate. Keys typed into the bar's text field each report a
 * text change, and Return reports a search. Text set from code reports nothing, and becoming first
 * responder needs the delegate's consent. The layout narrows the field to make room for the cancel
 * button, and it still works after the background view is deleted.
 */
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/controls/TextField.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace ui;

namespace {

struct RecordingSearchDelegate : SearchBarDelegate
{
    QStringList log;
    // Returned from searchBarShouldBeginEditing, so a test can refuse the start of editing.
    bool allowBegin = true;

    bool searchBarShouldBeginEditing(SearchBar *) override
    {
        log << "shouldBegin";
        return allowBegin;
    }
    void searchBarTextDidChange(SearchBar *, const QString &text) override { log << "changed " + text; }
    void searchBarSearchButtonClicked(SearchBar *bar) override { log << "search " + bar->text(); }
    void searchBarCancelButtonClicked(SearchBar *) override { log << "cancel"; }
};

} // namespace

TEST(SearchBar, TypingTellsTheDelegateAndReturnSearches)
{
    View window(QRectF(0, 0, 540, 100));
    auto *bar = new SearchBar(QRectF(0, 0, 540, SearchBar::kHeight));
    window.addSubview(bar);
    window.show();
    RecordingSearchDelegate delegate;
    bar->setDelegate(&delegate);
    bar->setPlaceholder("Search for feeds using keywords");
    EXPECT_EQ(bar->textField()->placeholder(), "Search for feeds using keywords");

    ASSERT_TRUE(bar->becomeFirstResponder());
    // Each key is its own edit, so the delegate sees "a" and then "ab".
    QTest::keyClicks(bar->textField()->editor(), "ab");
    QTest::keyClick(bar->textField()->editor(), Qt::Key_Return);
    EXPECT_EQ(delegate.log, (QStringList{"shouldBegin", "changed a", "changed ab", "search ab"}));
    EXPECT_TRUE(bar->isFirstResponder()) << "searching leaves the keyboard to the delegate";

    delegate.log.clear();
    // Text set from code must not reach the delegate.
    bar->setText("set by code");
    EXPECT_TRUE(delegate.log.isEmpty());
    EXPECT_TRUE(bar->resignFirstResponder());

    delegate.allowBegin = false;
    // The delegate refuses here, so the bar does not become first responder.
    EXPECT_FALSE(bar->becomeFirstResponder());
}

TEST(SearchBar, TheFieldMakesRoomForCancelAndTheBackgroundCanGo)
{
    SearchBar bar(QRectF(0, 0, 400, SearchBar::kHeight));
    const qreal fullWidth = bar.textField()->frame().width();
    EXPECT_EQ(bar.cancelButton(), nullptr);
    bar.setShowsCancelButton(true);
    ASSERT_TRUE(bar.cancelButton());
    EXPECT_LT(bar.textField()->frame().width(), fullWidth);
    // The field must end at or before the cancel button's left edge.
    EXPECT_LE(bar.textField()->frame().right(), bar.cancelButton()->frame().left());
    RecordingSearchDelegate delegate;
    bar.setDelegate(&delegate);
    // Sends the button's tap action directly, with no mouse involved.
    bar.cancelButton()->sendActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(delegate.log, QStringList{"cancel"});

    bar.setAutocorrects(false);
    bar.setCapitalizesAutomatically(false);
    EXPECT_FALSE(bar.textField()->autocorrects());
    EXPECT_EQ(bar.textField()->autocapitalizationType(), TextAutocapitalization::None);

    ASSERT_TRUE(bar.backgroundView());
    // The bar must notice its background view being deleted and report none.
    delete bar.backgroundView();
    EXPECT_EQ(bar.backgroundView(), nullptr);
    bar.setFrame(QRectF(0, 0, 500, SearchBar::kHeight));
    bar.layoutSubviews();
    EXPECT_EQ(bar.textField()->frame().right(), 500 - 7 - 60 - 7);
}
