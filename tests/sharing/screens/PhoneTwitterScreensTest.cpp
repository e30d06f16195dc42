/*
 * Tests the phone composer for posting a link, and the account form it flips to, on
 * TwitterScreenTest's fakes with the idiom switched to the phone's for every test. open presents a
 * composer inside a navigation controller with a title, link and source title, and typeText
 * replaces its text. showsForm and showsText tell which face is showing from the superview, the
 * hidden flags and the right bar button. The tests trace the starting text and the 140-unit
 * counter, one shortening per text, signing in without a token, sending and its failures, cancel,
 * and the layout on rotation.
 */
#include "appearance/forms/GREditableTableViewCell.h"
#include "platform/system/Application.h"
#include "platform/system/Device.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "sharing/RecordedErrorAlerts.h"
#include "sharing/TwitterScreenTest.h"
#include "sharing/shortening/GRURLShortingService.h"
#include "sharing/twitter/GRTwitterAccount.h"
#include "sharing/twitter/GRTwitterAccountViewController.h"
#include "sharing/twitter/GRTwitterSendViewController.h"
#include "sharing/twitter/OWXauth.h"
#include "support/QtPrinters.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using testsupport::FakeReply;

namespace {

// The phone's composer and account form, with the device's idiom set to the phone's.
class PhoneTwitterScreensTest : public TwitterScreenTest {
protected:
    // Before each test the idiom is set to the phone's, the window is shown and updates get a
    // reply with an id; TearDown puts back the tablet idiom that the other fixtures expect.
    void SetUp() override
    {
        TwitterScreenTest::SetUp();
        sys::Device::currentDevice().setUserInterfaceIdiom(sys::UserInterfaceIdiom::Phone);
        window.show();
        twitter.setUpdateReply(FakeReply::text(R"({"id": 7})"));
    }
    void TearDown() override
    {
        sys::Device::currentDevice().setUserInterfaceIdiom(sys::UserInterfaceIdiom::Pad);
        TwitterScreenTest::TearDown();
    }
    GRTwitterSendViewController *open(const QString &title = "Fives", const QString &link = LongLink,
                                      const QString &source = QString())
    {
        auto *composer = new GRTwitterSendViewController;
        composer->setItemTitle(title);
        composer->setItemLink(link);
        composer->setItemSourceTitle(source);
        main->presentModalViewController(new ui::NavigationController(composer), false);
        composer->view();
        composer->viewWillAppear(false);
        return composer;
    }
    // Selects all and deletes before inserting, so the text is replaced rather than appended, and
    // the counter and Send button are updated as the text changes.
    static void typeText(GRTwitterSendViewController *composer, const QString &text)
    {
        QPlainTextEdit *editor = composer->textInputer()->editor();
        editor->setFocus();
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        editor->insertPlainText(text);
    }
    // The form face: the account form's view sits inside the composer, the text is hidden, and the
    // right button is the form's login button.
    static bool showsForm(GRTwitterSendViewController *composer)
    {
        ui::View *form = composer->twitterAccountViewController()->view();
        return form->superview() == composer->view() && composer->textInputer()->isViewHidden()
            && composer->navigationItem()->rightBarButtonItem()
                   == composer->twitterAccountViewController()->loginButtonItem();
    }
    // The text face: the form is detached, the text and toolbar are visible, and the right button
    // is Send.
    static bool showsText(GRTwitterSendViewController *composer)
    {
        return composer->twitterAccountViewController()->view()->superview() == nullptr
            && !composer->textInputer()->isViewHidden() && !composer->bottomToolBar()->isViewHidden()
            && composer->navigationItem()->rightBarButtonItem() == composer->sendBbi();
    }
    // Advances the driver 0.1 s past kFlipDuration, so any flip that is running has ended before
    // the faces are checked.
    void finishFlip() { driver.advance(GRTwitterSendViewController::kFlipDuration + 0.1); }
};

} // namespace

TEST_F(PhoneTwitterScreensTest, TheComposerStartsWithTheSourceTitleAndLinkThatItHas)
{
    struct Case {
        const char *name;
        QString source, title, link, text;
    };
    // The text is the source title and a dash if there is one, then the title, then the link if
    // there is one, each followed by a space; Fives with no link gives Fives and one space.
    const Case cases[] = {
        {"no source title", "", "Fives", "https://x.org/", "Fives https://x.org/ "},
        {"all three", "Daily Fish", "Fives", "https://x.org/", "Daily Fish - Fives https://x.org/ "},
        {"a title alone", "", "Fives", "", "Fives "},
    };
    signedIn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *composer = open(c.title, c.link, c.source);
        EXPECT_EQ(composer->textInputer()->text(), c.text);
        EXPECT_EQ(composer->countLable()->text(), QString::number(140 - c.text.size()));
        EXPECT_TRUE(composer->sendBbi()->isEnabled());
        EXPECT_EQ(composer->navigationItem()->title(), User);
        EXPECT_TRUE(showsText(composer));
        main->dismissModalViewControllerAnimated(false);
    }
}

TEST_F(PhoneTwitterScreensTest, TheCounterCountsUtf16UnitsAndSendWaitsForAFittingText)
{
    struct Case {
        const char *name;
        QString text;
        QString counter;
        bool sendable;
        QColor colour;
    };
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    // The counter is 140 minus the UTF-16 units: 71 faces are 142 units, which gives -2. The empty
    // case follows the 141 case, so it keeps that case's red and shows 140, yet cannot be sent.
    const Case cases[] = {
        {"141", QString(141, 'a'), "-1", false, Qt::red},
        {"empty: nothing to send, the colour stays", "", "140", false, Qt::red},
        {"exactly 140", QString(140, 'a'), "0", true, Qt::white},
        {"70 characters outside the basic plane fill it", face.repeated(70), "0", true, Qt::white},
        {"one more such character is two over", face.repeated(71), "-2", false, Qt::red},
    };
    signedIn();
    auto *composer = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        typeText(composer, c.text);
        EXPECT_EQ(composer->countLable()->text(), c.counter);
        EXPECT_EQ(composer->sendBbi()->isEnabled(), c.sendable);
        EXPECT_EQ(composer->countLable()->textColor(), c.colour);
    }
    const QRectF counter = composer->countLable()->frame();
    EXPECT_TRUE(composer->bottomToolBar()->bounds().contains(counter)) << "the counter shows within the toolbar";
    // The last case left a text that is too long, so send starts no request.
    composer->send();
    EXPECT_EQ(GRTwitterAccount::sharedTwitterAccount().httpRequest(), nullptr) << "too long: nothing goes";
}

TEST_F(PhoneTwitterScreensTest, ShrinkURLShortensTheLinkOncePerText)
{
    struct Case {
        const char *name;
        // What the user does to the text while the link is being shortened.
        std::function<QString(const QString &)> edit;
        QString expected;
    };
    // The short link takes the long one's place where it still stands, is appended after a space
    // if the long one was removed, and leaves another typed address alone.
    const Case cases[] = {
        {"the link stays in the text", [](const QString &text) { return text; }, "Fives " + ShortLink + " "},
        {"the link went: the short one is appended", [](const QString &) { return QStringLiteral("Fives"); },
         "Fives " + ShortLink},
        {"another address typed meanwhile stays",
         [](const QString &text) { return text + "https://other.example/long/address/to/keep"; },
         "Fives " + ShortLink + " https://other.example/long/address/to/keep"},
    };
    signedIn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *composer = open();
        ui::BarButtonItem *shrink = composer->shortURLButton();
        // Shrink is the first toolbar item; while shortening runs, a spinner item takes that slot.
        ASSERT_EQ(composer->bottomToolBar()->items().value(0), shrink);
        shrink->trigger();
        EXPECT_NE(composer->bottomToolBar()->items().value(0), shrink) << "the spinner stands in its place";
        EXPECT_TRUE(composer->spinerView()->isAnimating());
        typeText(composer, c.edit(composer->textInputer()->text()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !composer->shortedLink().isEmpty(); }, 10000));
        EXPECT_EQ(composer->textInputer()->text(), c.expected);
        EXPECT_EQ(composer->countLable()->text(), QString::number(140 - c.expected.size()));
        EXPECT_EQ(composer->bottomToolBar()->items().value(0), shrink);
        EXPECT_FALSE(composer->spinerView()->isAnimating());

        // A new text with the long link plus /more is not shortened again on this composer: no
        // request starts and Shrink stays.
        typeText(composer, c.expected + " " + LongLink + "/more");
        shrink->trigger();
        EXPECT_EQ(GRURLShortingService::sharedInstance().httpRequest(), nullptr) << "one shortening per text";
        EXPECT_FALSE(composer->spinerView()->isAnimating());
        EXPECT_EQ(composer->bottomToolBar()->items().value(0), shrink);
        main->dismissModalViewControllerAnimated(false);
    }
    // Three shortener requests in all, one for each case, show that the second trigger in each
    // case sent none.
    EXPECT_EQ(shortener.requestCount(), 3);
    EXPECT_EQ(alertTitles(), QStringList());
}

TEST_F(PhoneTwitterScreensTest, ShrinkURLWarnsOfAShortLinkAndAFailedShorteningSaysWhy)
{
    signedIn();
    // This link is 26 characters long, which the composer does not treat as long, so a warning
    // appears and no request is made.
    auto *composer = open("Fives", "https://x.org/26-character");
    composer->shortURLButton()->trigger();
    EXPECT_EQ(alertTitles(), QStringList("Warning"));
    EXPECT_EQ(alerts.shown.first()->message(), "There is no long URL in this message");
    EXPECT_EQ(shortener.requestCount(), 0);
    alerts.clickButton(0);
    main->dismissModalViewControllerAnimated(false);

    RecordedErrorAlerts errorAlerts;
    // A 500 from the shortener's create path makes the shortening fail; the text stays as it was
    // and Shrink comes back.
    shortener.route("GET", "/api-create.php", FakeReply::status(500));
    composer = open();
    const QString text = composer->textInputer()->text();
    composer->shortURLButton()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errorAlerts.shown.isEmpty(); }, 10000));
    EXPECT_EQ(composer->textInputer()->text(), text);
    EXPECT_EQ(composer->bottomToolBar()->items().value(0), composer->shortURLButton()) << "Shrink URL is back";
    EXPECT_FALSE(composer->spinerView()->isAnimating());
    EXPECT_TRUE(composer->shortedLink().isEmpty());
}

TEST_F(PhoneTwitterScreensTest, WithoutATokenTheFormShowsAtOnceAndDoneSignsInAndFlipsBack)
{
    // A stored user name with no token makes the form show at once, with this name already in it.
    settings().setValue(QString("ReAder"), GRTwitterAccount::UsernameKey);
    auto *composer = open();
    EXPECT_TRUE(showsForm(composer)) << "at once, without a flip";
    EXPECT_FALSE(composer->view()->isViewHidden()) << "no flip stands in for the composer";
    EXPECT_EQ(composer->navigationItem()->title(), "Twitter Account");
    GRTwitterAccountViewController *form = composer->twitterAccountViewController();
    EXPECT_EQ(form->emailCell()->textField()->text(), "ReAder") << "the stored user name is offered";
    ui::BarButtonItem *done = form->loginButtonItem();
    EXPECT_FALSE(done->isEnabled());
    EXPECT_EQ(done->style(), ui::BarButtonItemStyle::Bordered);

    type(form->passwordCell()->textField(), Password);
    EXPECT_TRUE(done->isEnabled());
    EXPECT_EQ(done->style(), ui::BarButtonItemStyle::Done);
    type(form->emailCell()->textField(), "");
    EXPECT_FALSE(done->isEnabled()) << "both fields must hold text";
    EXPECT_EQ(done->style(), ui::BarButtonItemStyle::Bordered);
    type(form->emailCell()->textField(), "ReAder");
    done->trigger();
    // The shared account's password changes after Done; the stored password must still be the pair
    // that was typed and verified.
    GRTwitterAccount::sharedTwitterAccount().setPassword("handed over meanwhile");

    ASSERT_TRUE(QTest::qWaitFor([&] { return composer->navigationItem()->rightBarButtonItem() == composer->sendBbi(); },
                                10000));
    finishFlip();
    EXPECT_TRUE(showsText(composer));
    EXPECT_EQ(composer->navigationItem()->title(), User);
    EXPECT_EQ(settings().valueForKey(GRTwitterAccount::UsernameKey).toString(), User) << "lower-cased";
    EXPECT_EQ(settings().valueForKey(GRTwitterAccount::PasswordKey).toString(), Password) << "the pair typed and verified";
    EXPECT_TRUE(OWXauth::isAccessTokenOk(User));
    EXPECT_EQ(composer->textInputer()->text(), "Fives " + LongLink + " ") << "the text waited";
    EXPECT_TRUE(composer->sendBbi()->isEnabled());
    EXPECT_TRUE(alerts.shown.isEmpty());
}

TEST_F(PhoneTwitterScreensTest, ARefusedSignInShowsTheAuthenticationFailureAndKeepsTheForm)
{
    settings().setValue(QString("stored"), GRTwitterAccount::UsernameKey);
    settings().setValue(QString("kept"), GRTwitterAccount::PasswordKey);
    auto *composer = open();
    GRTwitterAccountViewController *form = composer->twitterAccountViewController();
    type(form->emailCell()->textField(), User);
    type(form->passwordCell()->textField(), "wrong");
    // The fake refuses wrong, so the failure alert appears and the form stays with what was typed,
    // while the account and settings keep the stored pair.
    form->loginButtonItem()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 10000));
    EXPECT_EQ(alertTitles(), QStringList("Twitter Authentication Failure"));
    EXPECT_EQ(alerts.shown.first()->message(), "Invalid username or password with twitter account.");
    EXPECT_TRUE(showsForm(composer));
    EXPECT_EQ(form->passwordCell()->textField()->text(), "wrong") << "what was typed stays for another try";
    EXPECT_EQ(GRTwitterAccount::sharedTwitterAccount().username(), "stored") << "the account holds the stored pair";
    EXPECT_EQ(settings().valueForKey(GRTwitterAccount::PasswordKey).toString(), "kept");
}

TEST_F(PhoneTwitterScreensTest, ASendClosesTheComposerAndARefusedTokenFlipsToTheForm)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        QStringList alerts;
        bool closes;
        bool flips;
    };
    // The second case saves a stale token that the fake refuses, so the composer flips to the
    // form. The third gets an HTML page instead of JSON, which raises the same alert but keeps the
    // text face.
    const Case cases[] = {
        {"sent", [] {}, {}, true, false},
        {"a token Twitter no longer takes", [] { OWXauth::saveToken(OAToken("stale", "secret"), User); },
         {"Twitter Sending Update Failure"}, false, true},
        {"a proxy's page", [this] { twitter.setUpdateReply(FakeReply::text("<html>hotel wifi</html>")); },
         {"Twitter Sending Update Failure"}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass signs in again and resets the update reply, because the previous pass may have
        // changed the token or the reply.
        signedIn();
        twitter.setUpdateReply(FakeReply::text(R"({"id": 7})"));
        alerts.shown.clear();
        auto *composer = open("Fives", "https://x.org/");
        c.arrange();
        composer->sendBbi()->trigger();
        const bool ended = QTest::qWaitFor(
            [&] { return main->modalViewController() == nullptr || !alerts.shown.isEmpty(); }, 10000);
        ASSERT_TRUE(ended);
        EXPECT_EQ(alertTitles(), c.alerts);
        EXPECT_EQ(main->modalViewController() == nullptr, c.closes);
        if (!c.closes) {
            finishFlip();
            EXPECT_EQ(showsForm(composer), c.flips);
            EXPECT_EQ(showsText(composer), !c.flips);
        }
        // Closes every open alert and any composer left behind, so the next pass starts clean.
        while (alerts.top())
            alerts.clickButton(0);
        if (main->modalViewController())
            main->dismissModalViewControllerAnimated(false);
    }
    // Only the first and third passes post a status: the stale token was refused before anything
    // was posted.
    EXPECT_EQ(twitter.statuses(), QStringList(2, "Fives https://x.org/ ")) << "none with the refused token";
}

TEST_F(PhoneTwitterScreensTest, CancelClosesTheComposerWithoutSending)
{
    signedIn();
    auto *composer = open();
    composer->cancelBbi()->trigger();
    EXPECT_TRUE(sheetClosed());
    EXPECT_TRUE(twitter.statuses().isEmpty());
}

TEST_F(PhoneTwitterScreensTest, TheTextAndToolbarFollowTheInterfaceAsItTurns)
{
    struct Case {
        sys::InterfaceOrientation orientation;
        QRectF text, toolbar;
    };
    // Portrait gives a 320-wide screen with 156 points of text over a 44-high toolbar; landscape
    // gives 480 wide with 74 over 32.
    const Case cases[] = {
        {sys::InterfaceOrientation::Portrait, {0, 0, 320, 156}, {0, 156, 320, 44}},
        {sys::InterfaceOrientation::LandscapeRight, {0, 0, 480, 74}, {0, 74, 480, 32}},
    };
    signedIn();
    auto *composer = open();
    sys::Application &application = sys::Application::sharedApplication();
    const sys::InterfaceOrientation before = application.statusBarOrientation();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.orientation));
        application.setStatusBarOrientation(c.orientation);
        // didRotateFromInterfaceOrientation gets the old orientation, while the layout follows the
        // status bar's new one.
        composer->didRotateFromInterfaceOrientation(before);
        EXPECT_EQ(composer->textInputer()->frame(), c.text);
        EXPECT_EQ(composer->bottomToolBar()->frame(), c.toolbar);
        EXPECT_TRUE(composer->bottomToolBar()->bounds().contains(composer->countLable()->frame()))
            << "the counter stays on the toolbar";
        EXPECT_LE(composer->countLable()->frame().right(), c.toolbar.width() - ui::Toolbar::kMargin)
            << "at its right end";
    }
    // Restores the status bar orientation so later tests start from the one this test found.
    application.setStatusBarOrientation(before);
}
