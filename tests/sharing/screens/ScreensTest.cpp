/*
 * Tests the iPad sharing screens: the service list popover and its row pictures, the note
 * composer's layout and its send with no account, and the feedback pane's layout and actions.
 * Three stub delegates record what the screens call on them. Presenter takes the popover's
 * dismiss, note and converter calls, Sender takes share types, and FeedbackActions takes chosen
 * actions and can withhold some. ScreensTest's switchOn sets the service switches in settings
 * before a list is built from them.
 */
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/tables/ScrollIndicator.h"
#include "platform/ui/tables/TableView.h"
#include "platform/ui/views/Window.h"
#include "reading/reader/GRiPadDismissPopOverDelegate.h"
#include "sharing/dispatch/GRThirdShareService.h"
#include "sharing/feedback/GRiPadShareFeedbackViewController.h"
#include "sharing/feedback/GRiPadShareFeedbackViewControllerDelegate.h"
#include "sharing/list/GRiPadServiceTableCell.h"
#include "sharing/list/GRiPadServiceViewController.h"
#include "sharing/note/GRIpadNoteSendViewController.h"
#include "sharing/SharingTest.h"
#include "support/QtPrinters.h"

#include "appearance/theme/GRThemeManager.h"

namespace {

// Each call appends one entry, so a test checks both which calls came and their order.
struct Presenter : GRiPadDismissPopOverDelegate {
    void dismissServicePopOver() override { calls << "dismiss"; }
    void sendNote() override { calls << "note"; }
    // The service number goes into the entry; 9, for example, gives "converter 9".
    void openURLRequestByService(int service) override { calls << QStringLiteral("converter %1").arg(service); }
    QStringList calls;
};

struct Sender : GRServiceSendDelegate {
    void itemManagerDidTapType(int type) override { types << type; }
    QList<int> types;
};

struct FeedbackActions : GRiPadShareFeedbackViewControllerDelegate {
    void feedbackViewControllerSwitchType(GRiPadShareFeedbackViewController *, int action) override { actions << action; }
    // Offers every action except those in withheld, which a test fills before the pane lays out.
    bool feedbackViewControllerOffersAction(int action) const override { return !withheld.contains(action); }
    QList<int> actions;
    QList<int> withheld;
};

// The fifteen switch keys; passing the whole list to switchOn turns every service on.
const QStringList AllSwitches{"isNoteOn",       "isEmailOn",        "isTwitterOn",     "isFacebookOn",   "isReadItLaterOn",
                              "isInstapaperOn", "isDeliciousOn",    "isEvernoteOn",    "isPinBoardOn",   "isSinaWeiBoOn",
                              "isZootoolOn",    "isOpenInSafariOn", "isCopyLinkOn",    "isGMobilizerOn", "isIMobilizerOn"};

class ScreensTest : public SharingTest {
protected:
    void switchOn(const QStringList &on)
    {
        // Every key is written, not only the listed ones, so a key switched on by an earlier case
        // is switched off again.
        for (const QString &key : AllSwitches)
            settings().setBool(on.contains(key), key);
    }
};

} // namespace

// Rows name the switched-on services, and Note is dropped when the list is built with hiddenNote
// true. The popover size and table frame do not change with the row count, even at zero rows.
TEST_F(ScreensTest, TheListShowsTheServicesSwitchedOnAndHidesTheNoteWhenAsked)
{
    struct Case {
        QStringList on;
        bool hiddenNote;
        QStringList rows;
    };
    const Case cases[] = {
        {{}, false, {}},
        {{"isNoteOn", "isEmailOn", "isPinBoardOn", "isCopyLinkOn"}, false, {"Note", "Email", "Pinboard", "CopyLink"}},
        {{"isNoteOn", "isEmailOn", "isPinBoardOn", "isCopyLinkOn"}, true, {"Email", "Pinboard", "CopyLink"}},
        {{"isEmailOn", "isIMobilizerOn"}, true, {"Email", "IMobilizer"}},
    };
    for (const Case &c : cases) {
        switchOn(c.on);
        // The constructor argument is the hiddenNote flag of the case.
        GRiPadServiceViewController list(c.hiddenNote);
        EXPECT_EQ(list.integrationServices(), c.rows);
        EXPECT_EQ(list.contentSizeForViewInPopover(), QSizeF(220, 320)) << "an empty list still opens at its size";
        EXPECT_EQ(list.serviceTableView()->frame(), QRectF(0, 18, 208, 264));
    }
}

// Every service's row picture is 208 by 40, the table's width, in both the black and the default
// theme.
TEST_F(ScreensTest, EveryRowOfTheListIsAPictureInEitherTheme)
{
    switchOn(AllSwitches);
    const QStringList rows = GRiPadServiceViewController(false).integrationServices();
    ASSERT_EQ(rows.size(), AllSwitches.size());
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    // The loop leaves the theme at DefaultStyle, the last style set.
    for (const int style : {int(GRThemeManager::BlackStyle), int(GRThemeManager::DefaultStyle)}) {
        theme.setThemeStyle(style);
        for (const QString &row : rows)
            EXPECT_EQ(GRiPadServiceTableCell::rowImage(row).size(), QSizeF(208, 40)) << qPrintable(row) << " " << style;
    }
}

// The scroll indicator flashes when the list appears and has faded to alpha 0 after the driver
// advances. A cell whose title has no picture draws as an empty one.
TEST_F(ScreensTest, TheListFlashesItsScrollIndicatorOnAppearingAndARowWithoutPictureStaysEmpty)
{
    ui::ManualAnimationDriver driver;
    switchOn(AllSwitches);
    GRiPadServiceViewController list(false);
    list.view()->show();
    list.viewDidAppear(false);
    const auto indicators = list.serviceTableView()->findChildren<ui::ScrollIndicator *>();
    // Fifteen rows of 40 points make 600 points of content against the table's 264-point height,
    // so the list scrolls and has an indicator.
    ASSERT_EQ(indicators.size(), 1) << "fifteen rows do not fit";
    driver.advance(1);
    EXPECT_EQ(indicators.first()->alpha(), 0);

    // Renders a lone cell at the list's row size with the given picture title, for a pixel
    // comparison.
    const auto drawnRow = [](const QString &title) {
        GRiPadServiceTableCell cell(QStringLiteral("Cell"));
        cell.setFrame(QRectF(0, 0, 208, 40));
        cell.setImageTitle(title);
        return cell.grab().toImage();
    };
    // An unknown title draws the same pixels as no title, while a known title draws something
    // different.
    EXPECT_EQ(drawnRow(QStringLiteral("NoSuchService")), drawnRow(QString())) << "drawn empty";
    EXPECT_NE(drawnRow(QStringLiteral("Email")), drawnRow(QString()));
}

// Every row first dismisses the popover. Note and the two mobilizers then go to the presenter, and
// share rows go to the send delegate with their type number. An unknown row goes nowhere further.
TEST_F(ScreensTest, ATappedRowClosesThePopoverThenGoesToThePresenterOrTheDispatcher)
{
    const struct {
        const char *row;
        QStringList presenterCalls;
        QList<int> types;
    } cases[] = {
        {"Note", {"dismiss", "note"}, {}},
        {"GMobilizer", {"dismiss", "converter 9"}, {}},
        {"IMobilizer", {"dismiss", "converter 10"}, {}},
        {"Email", {"dismiss"}, {1}},
        {"Safari", {"dismiss"}, {7}},
        {"CopyLink", {"dismiss"}, {8}},
        {"Evernote", {"dismiss"}, {11}},
        {"Pinboard", {"dismiss"}, {12}},
        {"Unknown", {"dismiss"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        // Fresh delegates and a fresh list per case keep one row's calls out of the next case.
        Presenter presenter;
        Sender sender;
        GRiPadServiceViewController list(false);
        list.setDismissDelegate(&presenter);
        list.setSendDelegate(&sender);
        list.buttonTapped(c.row);
        EXPECT_EQ(presenter.calls, c.presenterCalls);
        EXPECT_EQ(sender.types, c.types);
    }
}

// In a 540-wide view the text area is 420 wide from x 60. A 200-character title gets a label 420 -
// 2 * (icon + 10) wide, which is 380 for a 10-point icon, and the icon sits 12 points past the
// label's right edge.
TEST_F(ScreensTest, TheNoteComposerCutsALongTitleBesideItsIconAndSharesWithoutAnAccountSafely)
{
    ui::ManualAnimationDriver driver;
    GRIpadNoteSendViewController composer;
    composer.view()->setFrame(QRectF(0, 0, 540, 576));
    composer.viewWillAppear(false);
    EXPECT_EQ(composer.textInputer()->frame(), QRectF(60, 120, 420, 168));
    EXPECT_TRUE(composer.textInputer()->isFirstResponder());

    const qreal icon = composer.noteIconImageView()->frame().width();
    composer.noteTitleLabel()->setText(QString(200, 'W'));
    // Layout is redone on each viewWillAppear, so the title is changed before calling it again.
    composer.viewWillAppear(false);
    EXPECT_EQ(composer.noteTitleLabel()->frame().width(), 420 - 2 * (icon + 10));
    EXPECT_GE(composer.noteTitleLabel()->frame().x(), 60 + icon);
    EXPECT_EQ(composer.noteIconImageView()->frame().x(), composer.noteTitleLabel()->frame().right() + 12);

    composer.noteTitleLabel()->setText("Short");
    composer.viewWillAppear(false);
    // 270 is the middle of the 540-wide view.
    EXPECT_NEAR(composer.noteTitleLabel()->frame().center().x(), 270, 1) << "a short title is centred";

    // The test account is removed only around the send and opened again afterwards, so later tests
    // still have it.
    testsupport::removeTestAccount(Email);
    composer.send(); // no account: nothing to share through, and no crash
    testsupport::openTestAccount(Email, "secret");
}

// The column's x is half of the view width less the button background's width, taken in integer
// division. With a 300-wide background, (541 - 300) / 2 gives 120, not 120.5, so every view sits
// on a whole point.
TEST_F(ScreensTest, TheFeedbackPaneStandsInOneWholePointColumnAndNamesItsActions)
{
    ui::ManualAnimationDriver driver;
    FeedbackActions actions;
    GRiPadShareFeedbackViewController pane;
    pane.view()->setFrame(QRectF(0, 0, 541, 620));
    pane.setDelegate(&actions);
    pane.viewWillAppear(false);

    const QSizeF button = GRThemeManager::sharedInstance().loveApplicationButtonBG().size();
    const qreal x = qreal(qint64(541 - button.width()) / 2);
    for (ui::View *widget : std::initializer_list<ui::View *>{pane.shareLabel(), pane.emailButton(), pane.facebookButton(),
                                                              pane.twitterButton(), pane.questLabel(), pane.reviewButton(),
                                                              pane.supportButton()})
        EXPECT_EQ(widget->frame().x(), x);
    EXPECT_EQ(x, std::floor(x));
    EXPECT_EQ(pane.emailButton()->frame().y(), 25 + 20 + 18);
    EXPECT_EQ(pane.questLabel()->frame().y(), pane.twitterButton()->frame().bottom() + 22);
    EXPECT_EQ(pane.logoImageView()->frame().bottom(), 620 - 36);

    for (ui::Button *b : {pane.emailButton(), pane.facebookButton(), pane.twitterButton(), pane.reviewButton(),
                          pane.supportButton()}) {
        // Longer translations shrink inside a margin rather than run over the button's edge.
        EXPECT_EQ(b->titleEdgeInsets(), (ui::EdgeInsets{5, 5, 5, 5})) << b->currentTitle().toStdString();
        EXPECT_TRUE(b->adjustsTitleFontSizeToFitWidth()) << b->currentTitle().toStdString();
        b->sendActions(ui::ControlEvent::TouchUpInside);
    }
    // Tapping email, facebook, twitter, review and support in that order records 0, 1, 2, 4, 3.
    EXPECT_EQ(actions.actions, QList<int>({0, 1, 2, 4, 3}));
}

// With Facebook and Twitter withheld, both buttons are hidden. The question label then sits 22
// points below the email button instead of below twitter.
TEST_F(ScreensTest, TheFeedbackPaneLeavesOutTheActionsNotOfferedAndClosesUpItsColumn)
{
    FeedbackActions actions;
    actions.withheld = {GRiPadShareFeedbackViewControllerDelegate::Facebook, GRiPadShareFeedbackViewControllerDelegate::Twitter};
    GRiPadShareFeedbackViewController pane;
    pane.view()->setFrame(QRectF(0, 0, 541, 620));
    pane.setDelegate(&actions);
    pane.viewWillAppear(false);
    EXPECT_TRUE(pane.facebookButton()->isViewHidden());
    EXPECT_TRUE(pane.twitterButton()->isViewHidden());
    EXPECT_FALSE(pane.emailButton()->isViewHidden());
    EXPECT_EQ(pane.questLabel()->frame().y(), pane.emailButton()->frame().bottom() + 22);
    EXPECT_EQ(pane.supportButton()->frame().y(), pane.reviewButton()->frame().bottom() + 12);

    // The real dispatcher offers Review and Facebook, unlike the stub above, which withholds
    // Facebook.
    const GRiPadShareFeedbackViewControllerDelegate &dispatcher = GRThirdShareService::shareThirdService();
    EXPECT_TRUE(dispatcher.feedbackViewControllerOffersAction(GRiPadShareFeedbackViewControllerDelegate::Review));
    EXPECT_TRUE(dispatcher.feedbackViewControllerOffersAction(GRiPadShareFeedbackViewControllerDelegate::Facebook));
}
