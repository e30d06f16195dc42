/*
 * Drives the iPad Twitter screens through the shared sheet against a fake Twitter server: the
 * composer with its 140-unit counter, sending, link shortening, and the sign-in form. Each test
 * signs in or seeds settings, opens a screen with `open`, then acts on its widgets and checks the
 * visible state, the stored settings and tokens, and what the fake services received. `open` must
 * run before any widget is touched, because the screen builds its first text while it appears.
 * `top` finds whichever screen a flow pushed on the sheet's navigation controller, and tests wait
 * on it or on alerts, since replies arrive asynchronously.
 */
#include "appearance/theme/GRThemeManager.h"
#include "sharing/TwitterScreenTest.h"
#include "sharing/shortening/GRURLShortingService.h"
#include "sharing/twitter/GRIpadTwitterSendViewController.h"
#include "sharing/twitter/GRTwitterAccount.h"
#include "sharing/twitter/GRiPadTwitterLoginViewController.h"
#include "sharing/twitter/OWXauth.h"
#include "support/QtPrinters.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using testsupport::FakeReply;

namespace {

class TwitterScreensTest : public TwitterScreenTest {
protected:
    void SetUp() override
    {
        TwitterScreenTest::SetUp();
        // Shortening is off by default, so the composer keeps the long link and the shortener gets
        // no request; the shortening tests switch it back on.
        settings().setBool(false, GRIpadTwitterSendViewController::ShortLinkOnKey);
    }
    template <typename Screen>
    Screen *open(Screen *screen, const QString &title = "Fives", const QString &link = LongLink)
    {
        screen->setItemTitle(title);
        screen->setItemLink(link);
        GRShareSheets::presentSheet(screen);
        screen->view();
        screen->viewWillAppear(false);
        return screen;
    }
    // The screen on top of the sheet's navigation controller.
    template <typename Screen>
    Screen *top() const
    {
        // Null when no sheet is up or the top screen is not a `Screen`, so a wait on `top` simply
        // keeps polling.
        auto *navigation = qobject_cast<ui::NavigationController *>(main->modalViewController());
        return navigation ? qobject_cast<Screen *>(navigation->topViewController()) : nullptr;
    }
};

} // namespace

// Remaining = 140 minus the text's UTF-16 length, e.g. 141 'a' gives -1, and 71 two-unit
// characters give 140 - 142 = -2. Send stays enabled only while the count is at or above zero.
TEST_F(TwitterScreensTest, TheCounterCountsUtf16UnitsDownFrom140)
{
    struct Case {
        const char *name;
        QString text;
        QString counter;
        bool sendable;
    };
    // The bytes are UTF-8 for one character outside the basic plane, which becomes a surrogate
    // pair in the QString.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    const Case cases[] = {
        {"empty", "", "140", true},
        {"exactly 140", QString(140, 'a'), "0", true},
        {"141", QString(141, 'a'), "-1", false},
        {"70 characters outside the basic plane fill it", face.repeated(70), "0", true},
        {"one more such character is two over", face.repeated(70) + face, "-2", false},
    };
    signedIn();
    auto *composer = open(new GRIpadTwitterSendViewController);
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Select-all plus Delete empties the editor through real edits, so each case starts from
        // "140" and the counter updates the way it does for typing.
        composer->textInputer()->editor()->setFocus();
        composer->textInputer()->editor()->selectAll();
        QTest::keyClick(composer->textInputer()->editor(), Qt::Key_Delete);
        composer->textInputer()->editor()->insertPlainText(c.text);
        EXPECT_EQ(composer->macroCountLable()->text(), c.counter);
        EXPECT_EQ(composer->baseRightButton()->isEnabled(), c.sendable);
        // The label keeps the normal description colour while sendable and turns the red variant
        // once over the limit.
        EXPECT_EQ(composer->macroCountLable()->textColor(), c.sendable ? theme.twitterDescriptionLabelColor()
                                                                       : theme.twitterDescriptionLabelRedColor());
    }
    // The last case left the text 2 over, so send must not build a request.
    composer->send();
    EXPECT_EQ(GRTwitterAccount::sharedTwitterAccount().httpRequest(), nullptr) << "too long: nothing goes";
}

TEST_F(TwitterScreensTest, TheComposerStartsWithTheTitleAndTheLink)
{
    signedIn();
    auto *withLink = open(new GRIpadTwitterSendViewController, "Fives", "https://x.org/");
    EXPECT_EQ(withLink->textInputer()->text(), "Fives https://x.org/");
    EXPECT_EQ(withLink->macroCountLable()->text(), "120");
    EXPECT_EQ(withLink->baseTitleLabel()->text(), "Twitter");
    // The first sheet is dismissed so the second composer is presented as a fresh sheet.
    main->dismissModalViewControllerAnimated(false);
    auto *withoutLink = open(new GRIpadTwitterSendViewController, "Fives", QString());
    EXPECT_EQ(withoutLink->textInputer()->text(), "Fives");
    EXPECT_EQ(withoutLink->macroCountLable()->text(), "135");
}

// Each case ends in one of three ways: the sheet closes, the sign-in form is pushed, or an alert
// stays open. A missing or refused token sends the user to sign in with the item kept, while a
// server error or an unreadable reply leaves the composer usable.
TEST_F(TwitterScreensTest, ASendEndsByItsReplyAndARefusedTokenLeadsToTheSignInForm)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QStringList alerts;
        bool closes;
        bool signInPushed;
    };
    const Case cases[] = {
        {"sent", [] {}, {}, true, false},
        {"no token stored: no call and no alert", [] { OWXauth::removeAccessToken(User); }, {}, false, true},
        {"a token Twitter no longer takes", [] { OWXauth::saveToken(OAToken("stale", "secret"), User); },
         {"Twitter Sending Update Failure"}, false, true},
        {"forbidden", [this] { twitter.setUpdateReply(FakeReply::text(R"({"error": "duplicate"})")); },
         {"Twitter Sending Update Failure"}, false, false},
        {"a proxy's page", [this] { twitter.setUpdateReply(FakeReply::text("<html>hotel wifi</html>")); },
         {"Twitter Sending Update Failure"}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case first restores a valid sign-in and a good reply, then `arrange` spoils one
        // thing.
        signedIn();
        twitter.setUpdateReply(FakeReply::text(R"({"id": 7})"));
        alerts.shown.clear();
        twitter.server.clearRequests();
        c.arrange();
        auto *composer = open(new GRIpadTwitterSendViewController, "Fives", "https://x.org/");
        composer->send();
        // The wait ends on whichever outcome comes first, so one condition covers all cases; 10000
        // ms bounds a hung reply.
        const bool ended = QTest::qWaitFor(
            [&] {
                return main->modalViewController() == nullptr || top<GRiPadTwitterLoginViewController>()
                    || !alerts.shown.isEmpty();
            },
            10000);
        ASSERT_TRUE(ended);
        EXPECT_EQ(alertTitles(), c.alerts);
        EXPECT_EQ(main->modalViewController() == nullptr, c.closes);
        auto *login = top<GRiPadTwitterLoginViewController>();
        EXPECT_EQ(login != nullptr, c.signInPushed);
        if (login) {
            EXPECT_EQ(login->itemTitle(), "Fives");
            EXPECT_EQ(login->itemLink(), "https://x.org/");
            EXPECT_FALSE(OWXauth::isAccessTokenOk(User)) << "the refused token is forgotten";
        }
        if (!c.closes && !login) {
            // After an alert the composer must be editable again with Send enabled and the spinner
            // stopped, so the user can retry.
            EXPECT_TRUE(composer->textInputer()->isEditable() && composer->baseRightButton()->isEnabled());
            EXPECT_FALSE(composer->spinerView()->isAnimating());
        }
        if (c.closes) {
            EXPECT_EQ(twitter.statuses().value(0), "Fives https://x.org/");
        }
        // Clicks the first button of every stacked alert, then closes the sheet, so that nothing
        // carries into the next case.
        while (alerts.top())
            alerts.clickButton(0);
        if (main->modalViewController())
            main->dismissModalViewControllerAnimated(false);
    }
    // Of the five cases, the three whose token the fake accepts (sent, forbidden, proxy page) each
    // record one status. The missing token makes no call, and the stale one is refused before any
    // status is recorded.
    EXPECT_EQ(twitter.statuses().size(), 3) << "no update went out without a token Twitter takes";
}

TEST_F(TwitterScreensTest, TheLinkIsShortenedOncePerText)
{
    signedIn();
    settings().setBool(true, GRIpadTwitterSendViewController::ShortLinkOnKey);
    auto *composer = open(new GRIpadTwitterSendViewController, "Fives", LongLink);
    EXPECT_FALSE(composer->textInputer()->isEditable()) << "no typing while the link is shortened";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !composer->shortedLink().isEmpty(); }, 10000));
    EXPECT_EQ(composer->textInputer()->text(), "Fives https://tiny.example/f1");
    EXPECT_EQ(composer->macroCountLable()->text(), QString::number(140 - 29));
    EXPECT_TRUE(composer->textInputer()->isEditable() && composer->baseRightButton()->isEnabled());
    // A second long link is appended and shortening is asked for again. No new request may start,
    // and the shortener's count stays at the one from opening.
    composer->textInputer()->setText(composer->textInputer()->text() + " " + LongLink + "/more");
    composer->shortenURL();
    EXPECT_EQ(GRURLShortingService::sharedInstance().httpRequest(), nullptr) << "one shortening per text";
    EXPECT_EQ(shortener.requestCount(), 1);
    EXPECT_TRUE(composer->textInputer()->isEditable());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

// A link of at most 26 characters counts as already short: shortening is skipped and a "Warning"
// alert is shown. A feedback composer skips both the warning and the shortener.
TEST_F(TwitterScreensTest, AShortLinkIsLeftAloneWithAWarningExceptInFeedbackMode)
{
    signedIn();
    settings().setBool(true, GRIpadTwitterSendViewController::ShortLinkOnKey);
    open(new GRIpadTwitterSendViewController, "Fives", "https://x.org/26-character");
    EXPECT_EQ(alertTitles(), QStringList("Warning"));
    EXPECT_EQ(alerts.shown.first()->message(), "There is no long URL in this message");
    alerts.clickButton(0);
    main->dismissModalViewControllerAnimated(false);

    alerts.shown.clear();
    auto *feedback = new GRIpadTwitterSendViewController;
    feedback->setIsFeedback(true);
    open(feedback, "I love Quillfeed", "https://x.org/");
    EXPECT_TRUE(alerts.shown.isEmpty());
    EXPECT_EQ(shortener.requestCount(), 0);
}

TEST_F(TwitterScreensTest, ASignInStoresThePairPushesTheComposerAndOffersTheFollowOnce)
{
    // The fake answers "false" to the exists query, which is the condition under which the follow
    // offer appears after sign-in.
    twitter.setExistsReply(FakeReply::text("false"));
    auto *login = open(new GRiPadTwitterLoginViewController, "Fives", "https://x.org/");
    EXPECT_EQ(login->baseTitleLabel()->text(), "Twitter");
    // Send starts disabled and becomes enabled only once both user name and password hold text.
    EXPECT_FALSE(login->baseRightButton()->isEnabled());
    type(login->usernameTF(), "ReAder");
    type(login->passwordTF(), Password);
    ASSERT_TRUE(login->baseRightButton()->isEnabled());
    // Return in the password field submits like the right button, and the spinner runs until the
    // reply arrives.
    QTest::keyClick(login->passwordTF()->editor(), Qt::Key_Return);
    EXPECT_TRUE(login->spinerView()->isAnimating());

    ASSERT_TRUE(QTest::qWaitFor([&] { return top<GRIpadTwitterSendViewController>() != nullptr; }, 10000));
    auto *composer = top<GRIpadTwitterSendViewController>();
    EXPECT_EQ(composer->itemTitle(), "Fives");
    EXPECT_EQ(composer->itemLink(), "https://x.org/");
    // The typed "ReAder" is stored lower-cased as "reader", and the token is saved under that
    // lower-cased name.
    EXPECT_EQ(settings().valueForKey(GRTwitterAccount::UsernameKey).toString(), "reader") << "lower-cased";
    EXPECT_EQ(settings().valueForKey(GRTwitterAccount::PasswordKey).toString(), Password);
    EXPECT_TRUE(OWXauth::isAccessTokenOk("reader"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.top() != nullptr; }, 10000));
    EXPECT_EQ(alerts.top()->title(), "Follow Quillfeed on Twitter");
    // Button 1 accepts the offer, and the wait confirms that exactly one follow call reached the
    // fake.
    alerts.clickButton(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return twitter.followCount() == 1; }, 10000));
}

TEST_F(TwitterScreensTest, AFailedSignInSaysFailedAndKeepsTheStoredPair)
{
    // Seeds a stored pair so the test can show that a failed sign-in neither overwrites it nor
    // changes the account's user name.
    settings().setValue(QString("stored"), GRTwitterAccount::UsernameKey);
    settings().setValue(QString("kept"), GRTwitterAccount::PasswordKey);
    auto *login = open(new GRiPadTwitterLoginViewController);
    EXPECT_EQ(login->usernameText(), "stored") << "the stored user name is offered";
    type(login->usernameTF(), User);
    type(login->passwordTF(), "wrong");
    login->login();
    // The fields are locked while the request runs, and the checks below require them to be
    // unlocked once "Failed" is shown.
    EXPECT_FALSE(login->usernameTF()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 10000));
    EXPECT_EQ(alertTitles(), QStringList("Failed"));
    EXPECT_TRUE(login->usernameTF()->isEnabled() && login->baseRightButton()->isEnabled());
    EXPECT_FALSE(login->spinerView()->isAnimating());
    EXPECT_EQ(login->passwordText(), "wrong") << "what was typed stays for another try";
    EXPECT_EQ(settings().valueForKey(GRTwitterAccount::UsernameKey).toString(), "stored");
    EXPECT_EQ(settings().valueForKey(GRTwitterAccount::PasswordKey).toString(), "kept");
    EXPECT_EQ(GRTwitterAccount::sharedTwitterAccount().username(), "stored");
}
