/*
 * Exercises three tablet sign-in forms against SharingScreenTest's fake servers, each starting
 * with stored under its user name and password keys. open presents a form as a sheet and runs its
 * appearing step, and stored reads a setting back. Each form is checked to store a typed pair only
 * once its server accepts it, and to keep the stored pair on refusal or cancel. A waiting item is
 * sent only after the fake clock passes the form's delay, and the progress overlay calls record
 * each stage.
 */
#include "sharing/common/GRShareSheets.h"
#include "sharing/instapaper/GRIpadInstapaperViewController.h"
#include "sharing/pinboard/GRiPadPinboardViewController.h"
#include "sharing/readitlater/GRIpadReadItLaterAccountViewController.h"
#include "reader/RecordingErrorAlertPresenter.h"
#include "sharing/SharingScreenTest.h"
#include "support/QtPrinters.h"

#include <QLineEdit>

using testsupport::FakeReply;

namespace {

class FormsTest : public SharingScreenTest {
protected:
    // Every key starts as stored, so a test can tell a kept pair from a replaced one.
    void SetUp() override
    {
        SharingScreenTest::SetUp();
        for (const QString &key : {PinBoardAccount::UsernameKey, PinBoardAccount::PasswordKey,
                                   GRInstapaperAccount::UsernameKey, GRInstapaperAccount::PasswordKey,
                                   GRReadItLaterAccount::UsernameKey, GRReadItLaterAccount::PasswordKey})
            settings().setValue(QString("stored"), key);
    }
    // Presents the form as a sheet, loads its view and runs viewWillAppear, then returns the same
    // pointer typed as the concrete form so its own accessors stay usable.
    template <typename Form>
    Form *open(Form *form)
    {
        GRShareSheets::presentSheet(form);
        form->view();
        form->viewWillAppear(false);
        return form;
    }
    QString stored(const QString &key) { return settings().valueForKey(key).toString(); }
};

} // namespace

TEST_F(FormsTest, PinboardSavesWithTheTypedPairAndStoresItOnlyOnceAccepted)
{
    auto *form = open(new GRiPadPinboardViewController);
    form->setUrl("https://example.org/");
    form->setDescription("Title");
    form->setIsShare(true);
    EXPECT_FALSE(form->baseRightButton()->isEnabled());
    type(form->usernameTF(), "pin");
    EXPECT_FALSE(form->baseRightButton()->isEnabled()) << "both fields are needed";
    type(form->passwordTF(), "wrong");
    ASSERT_TRUE(form->baseRightButton()->isEnabled());

    // The fake refuses the pair pin and wrong: an alert titled Failed appears, the form becomes
    // usable again and the stored password is unchanged.
    form->save();
    EXPECT_FALSE(form->usernameTF()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 10000));
    EXPECT_EQ(alerts.shown.first()->title(), "Failed");
    EXPECT_TRUE(form->usernameTF()->isEnabled() && form->baseRightButton()->isEnabled()) << "usable again";
    EXPECT_EQ(stored(PinBoardAccount::PasswordKey), "stored");

    type(form->passwordTF(), "board");
    form->save();
    ASSERT_TRUE(sheetClosed());
    EXPECT_EQ(stored(PinBoardAccount::UsernameKey), "pin");
    EXPECT_EQ(stored(PinBoardAccount::PasswordKey), "board");
    // The accepted save starts one overlay; once kSavedInfoDelay passes, the overlay is started
    // again and then finished, which gives the three calls below.
    EXPECT_EQ(progress.calls, QStringList("start Saving for Later|Saved"));
    clock.advance(GRiPadPinboardViewController::kSavedInfoDelay);
    EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Saved", "start Saving for Later|Saved", "finish yes"}));
}

TEST_F(FormsTest, PinboardCancelKeepsTheStoredPair)
{
    auto *form = open(new GRiPadPinboardViewController);
    type(form->usernameTF(), "other");
    type(form->passwordTF(), "pair");
    form->cancel();
    ASSERT_TRUE(sheetClosed());
    EXPECT_EQ(stored(PinBoardAccount::UsernameKey), "stored");
    // Cancel leaves the shared account with no delegate pointing at the closed form.
    EXPECT_EQ(PinBoardAccount::sharedPinBoardAccount().pinboardDelegate(), nullptr);
}

TEST_F(FormsTest, InstapaperKeepsTheStoredPairUntilANewOneIsVerified)
{
    auto *form = open(new GRIpadInstapaperViewController);
    EXPECT_EQ(stored(GRInstapaperAccount::UsernameKey), "stored") << "opening the form erases nothing";
    EXPECT_FALSE(form->baseRightButton()->isEnabled());
    type(form->usernameTF(), "paper");
    // For this form Save needs only the user name.
    EXPECT_TRUE(form->baseRightButton()->isEnabled()) << "the password may stay empty";

    type(form->passwordTF(), "wrong");
    form->save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 10000));
    EXPECT_EQ(alerts.shown.first()->title(), "Instapaper Error");
    EXPECT_EQ(alerts.shown.first()->message(), "Could not verify your Instapaper\nusername and password.");
    // On refusal the password field is cleared while the typed user name stays.
    EXPECT_TRUE(form->passwordTF()->text().isEmpty());
    EXPECT_EQ(form->usernameTF()->text(), "paper");
    EXPECT_TRUE(form->baseRightButton()->isEnabled());
    EXPECT_EQ(stored(GRInstapaperAccount::UsernameKey), "stored");

    form->cancel();
    ASSERT_TRUE(sheetClosed());
    EXPECT_EQ(stored(GRInstapaperAccount::UsernameKey), "stored");
    EXPECT_EQ(GRInstapaperAccount::sharedInstapaperAccount().username(), "stored");
}

TEST_F(FormsTest, InstapaperSendsTheWaitingItemAfterAGoodSignIn)
{
    // One pass has a waiting URL and one has none; requests and progress calls are cleared each
    // pass so the counts below refer to that pass alone.
    for (const QString &waiting : {QString("https://example.org/waiting"), QString()}) {
        SCOPED_TRACE(waiting.toStdString());
        instapaper.server.clearRequests();
        progress.calls.clear();
        auto *form = open(new GRIpadInstapaperViewController);
        form->setTokenURL(waiting);
        form->setTokenTitle("Waiting");
        form->setTokenSelection("");
        type(form->usernameTF(), "paper");
        form->save();
        ASSERT_TRUE(sheetClosed());
        EXPECT_EQ(stored(GRInstapaperAccount::UsernameKey), "paper");
        // The password was left empty, and the empty string is what gets stored.
        EXPECT_EQ(stored(GRInstapaperAccount::PasswordKey), "");

        EXPECT_EQ(progress.calls, QStringList("finish yes")) << "the accepted check ends the overlay";

        clock.advance(GRIpadInstapaperViewController::kAddDelay);
        // With nothing waiting, only the verification request reaches the server, and continue
        // skips the add checks.
        if (waiting.isEmpty()) {
            QTest::qWait(100);
            EXPECT_EQ(instapaper.server.requestCount(), 1) << "only the check: nothing was waiting";
            continue;
        }
        // Three calls: the finish of the check, then the add's own start and finish.
        ASSERT_TRUE(QTest::qWaitFor([this] { return progress.calls.size() == 3; }, 10000));
        EXPECT_EQ(progress.calls.mid(1), QStringList({"start Saving for Later|Saved", "finish yes"}))
            << "the waiting item has its own overlay";
        // The add request's body is decoded into pairs, and its url must be the waiting one.
        EXPECT_EQ(testsupport::decodedPairs(instapaper.server.lastRequest().body).value("url"), waiting);
    }
}

TEST_F(FormsTest, APinboardFormWithNothingToSaveIsNeverLeftWaiting)
{
    auto *form = open(new GRiPadPinboardViewController);
    type(form->usernameTF(), "pin");
    type(form->passwordTF(), "board");
    // No URL or description was set, so save sends nothing, shows Failed and leaves the form
    // usable.
    form->save(); // a page without title
    EXPECT_EQ(pinboard.server.requestCount(), 0);
    EXPECT_TRUE(form->usernameTF()->isEnabled() && form->baseRightButton()->isEnabled());
    EXPECT_EQ(alertTitles(), QStringList("Failed"));
}

TEST_F(FormsTest, ReadItLaterStoresOnlyAVerifiedPairAndKeepsWhatWasTypedOnRefusal)
{
    // Refusals on this form go through the error alert presenter, not the plain alerts, so this
    // recorder is what the test waits on.
    RecordingErrorAlertPresenter errorAlerts;
    auto *form = open(new GRIpadReadItLaterAccountViewController);
    EXPECT_EQ(stored(GRReadItLaterAccount::UsernameKey), "stored") << "opening the form erases nothing";
    EXPECT_EQ(form->baseTitleLabel()->text(), "ReadItLater");
    EXPECT_FALSE(form->baseRightButton()->isEnabled());
    type(form->usernameTF(), "later");
    EXPECT_FALSE(form->baseRightButton()->isEnabled()) << "both fields are needed";
    type(form->passwordTF(), "wrong");
    ASSERT_TRUE(form->baseRightButton()->isEnabled());

    form->save();
    EXPECT_FALSE(form->usernameTF()->isEnabled());
    EXPECT_TRUE(form->spinerView()->isAnimating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errorAlerts.shown.empty(); }, 10000));
    EXPECT_EQ(errorAlerts.shown.front().title, "ReadItLater Authentication Failure");
    EXPECT_EQ(errorAlerts.shown.front().message, "Invalid username or password with ReadItLater account.");
    EXPECT_TRUE(form->usernameTF()->isEnabled() && form->baseRightButton()->isEnabled()) << "usable again";
    EXPECT_FALSE(form->spinerView()->isAnimating());
    EXPECT_EQ(form->usernameText(), "later");
    EXPECT_EQ(form->passwordText(), "wrong");
    EXPECT_EQ(stored(GRReadItLaterAccount::PasswordKey), "stored");
    // After the refusal the shared account keeps no delegate, so the form hears nothing more from
    // it.
    EXPECT_EQ(GRReadItLaterAccount::sharedReadItLaterAccount().delegate(), nullptr);
    EXPECT_EQ(progress.calls, QStringList("finish no")) << "the refusal ends the share overlay";
    errorAlerts.dismiss();

    form->cancel();
    ASSERT_TRUE(sheetClosed());
    EXPECT_EQ(stored(GRReadItLaterAccount::UsernameKey), "stored");
    EXPECT_EQ(stored(GRReadItLaterAccount::PasswordKey), "stored");
}

TEST_F(FormsTest, ReadItLaterSavesTheWaitingLinkOnTheClockAfterAGoodSignIn)
{
    struct Case {
        const char *name;
        QString waiting;
        bool byReturnKey;
    };
    // Two cases sign in by different routes and one has nothing waiting; the link's & and the
    // title's & must reach the add request unchanged.
    const Case cases[] = {
        {"a waiting link, signed in with Save", "https://example.org/waiting?a=1&b=2", false},
        {"a waiting link, signed in with Return in the password field", "https://example.org/other", true},
        {"nothing waiting", QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass puts stored back as the user name, because the pass before stored later.
        settings().setValue(QString("stored"), GRReadItLaterAccount::UsernameKey);
        readItLater.server.clearRequests();
        progress.calls.clear();
        const qsizetype addsBefore = readItLater.adds().size();
        auto *form = open(new GRIpadReadItLaterAccountViewController);
        form->setTokenURL(c.waiting);
        form->setTokenTitle("Fish & Chips");
        type(form->usernameTF(), "later");
        // p&ss checks that the ampersand is stored exactly as typed.
        type(form->passwordTF(), "p&ss");
        if (c.byReturnKey)
            QTest::keyClick(form->passwordTF()->editor(), Qt::Key_Return);
        else
            form->save();
        ASSERT_TRUE(sheetClosed());
        EXPECT_EQ(stored(GRReadItLaterAccount::UsernameKey), "later");
        EXPECT_EQ(stored(GRReadItLaterAccount::PasswordKey), "p&ss");
        // Before the delay only the verification request has been made, and no overlay has
        // started.
        EXPECT_EQ(readItLater.server.requestCount(), 1) << "nothing is saved before the delay";
        EXPECT_TRUE(progress.calls.isEmpty());

        clock.advance(GRIpadReadItLaterAccountViewController::kAddDelay);
        if (c.waiting.isEmpty()) {
            // With nothing waiting, no add request is in flight after the delay.
            EXPECT_EQ(GRReadItLaterAccount::sharedReadItLaterAccount().httpRequest(), nullptr)
                << "only the check: nothing was waiting";
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return progress.calls.size() == 2; }, 10000));
        EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Sent", "finish yes"}));
        // Exactly one add is recorded for this pass, counted from the size taken before the form
        // opened.
        ASSERT_EQ(readItLater.adds().size(), addsBefore + 1);
        EXPECT_EQ(readItLater.adds().last().value("url"), c.waiting);
        EXPECT_EQ(readItLater.adds().last().value("title"), "Fish & Chips");
    }
}

TEST_F(FormsTest, ReadItLaterCancelledDuringTheCheckHearsNoLateAnswer)
{
    RecordingErrorAlertPresenter errorAlerts;
    // The refusal is delayed by 300 ms so that cancel lands while the check is still in flight.
    readItLater.setAuthReply(testsupport::FakeReply::status(401).delayedBy(std::chrono::milliseconds(300)));
    auto *form = open(new GRIpadReadItLaterAccountViewController);
    type(form->usernameTF(), "later");
    type(form->passwordTF(), "p&ss");
    form->save();
    ASSERT_TRUE(QTest::qWaitFor([this] { return readItLater.server.requestCount() == 1; }, 5000));
    form->cancel();
    ASSERT_TRUE(sheetClosed());
    EXPECT_EQ(GRReadItLaterAccount::sharedReadItLaterAccount().httpRequest(), nullptr);
    // Waiting 600 ms, past the 300 ms delay, gives the late refusal time to arrive; the absence of
    // an alert and the unchanged stored name show it was ignored.
    QTest::qWait(600);
    EXPECT_TRUE(errorAlerts.shown.empty()) << "the refusal came after the cancel";
    EXPECT_EQ(stored(GRReadItLaterAccount::UsernameKey), "stored");
}
