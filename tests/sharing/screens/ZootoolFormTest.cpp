/*
 * Drives the Zootool save form on the shared sheet against a fake Zootool server and a
 * controllable clock. `open` presents a form filled with a url, description and tags containing &,
 * %, + and spaces, so the sent fields show how they are passed along. Saving first shows a
 * progress overlay and only sends after `kSendDelay` on the test clock. `saveAndWait` therefore
 * checks the busy state and that nothing was sent, advances the clock, and then waits for the
 * given number of overlay calls. The tests check that the stored user name and password change
 * only after an accepted save.
 */
#include "sharing/ZootoolScreenTest.h"
#include "sharing/zootool/GRIpadZootoolViewController.h"
#include "support/QtPrinters.h"

#include <QLineEdit>

using testsupport::FakeReply;

namespace {

class ZootoolFormTest : public ZootoolScreenTest {
protected:
    GRIpadZootoolViewController *open()
    {
        auto *form = new GRIpadZootoolViewController;
        form->setUrl("https://example.org/read?id=1&lang=en");
        form->setDescription("Q&A: 100% + more");
        form->setTags("news c++");
        // The share flag is what makes the sent "public" field "y".
        form->setIsShare(true);
        GRShareSheets::presentSheet(form);
        form->view();
        form->viewWillAppear(false);
        return form;
    }
    void saveAndWait(GRIpadZootoolViewController *form, qsizetype overlayCalls)
    {
        // The count taken before saving shows that `save` itself sends nothing until the clock
        // moves.
        const qsizetype requestsBefore = zootool.server.requestCount();
        form->save();
        EXPECT_FALSE(form->usernameTF()->isEnabled() || form->baseRightButton()->isEnabled()) << "busy while saving";
        EXPECT_EQ(zootool.server.requestCount(), requestsBefore) << "the overlay shows first";
        clock.advance(GRIpadZootoolViewController::kSendDelay);
        // `overlayCalls` is how many progress calls to wait for: 2 means start plus finish, i.e.
        // the reply has been handled.
        ASSERT_TRUE(progressCalls(overlayCalls));
    }
};

} // namespace

TEST_F(ZootoolFormTest, ARefusedSaveKeepsTheFormAndTheTypedPairAndAnAcceptedOneStoresIt)
{
    GRIpadZootoolViewController *form = open();
    EXPECT_EQ(stored(GRZootoolAccount::UsernameKey), "stored") << "opening the form erases nothing";
    EXPECT_FALSE(form->baseRightButton()->isEnabled());
    type(form->usernameTF(), kUser);
    EXPECT_FALSE(form->baseRightButton()->isEnabled()) << "both fields are needed";
    type(form->passwordTF(), "wrong");
    ASSERT_TRUE(form->baseRightButton()->isEnabled());

    saveAndWait(form, 2);
    EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Saved", "finish no"}));
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first()->title(), "Failed");
    // A 401 reply shows the proxy's text for that status, while the typed pair stays in the fields
    // and the sheet stays open for a retry.
    EXPECT_EQ(alerts.shown.first()->message(), ZTProxy::descriptionForErrorStatusCode(401));
    EXPECT_EQ(form->usernameText(), kUser);
    EXPECT_EQ(form->passwordText(), "wrong");
    EXPECT_TRUE(form->usernameTF()->isEnabled() && form->baseRightButton()->isEnabled()) << "usable again";
    EXPECT_FALSE(form->spinerView()->isAnimating());
    EXPECT_NE(main->modalViewController(), nullptr);

    progress.calls.clear();
    type(form->passwordTF(), kPassword);
    saveAndWait(form, 2);
    EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Saved", "finish yes"}));
    ASSERT_TRUE(sheetClosed());
    EXPECT_EQ(stored(GRZootoolAccount::UsernameKey), kUser);
    EXPECT_EQ(stored(GRZootoolAccount::PasswordKey), kPassword);
    const auto sent = lastSave();
    EXPECT_EQ(sent.value("url"), "https://example.org/read?id=1&lang=en");
    EXPECT_EQ(sent.value("title"), "Q&A: 100% + more");
    // Tags go out with a trailing comma: "news c++" is sent as "news c++,".
    EXPECT_EQ(sent.value("tags"), "news c++,");
    EXPECT_EQ(sent.value("public"), "y");
}

TEST_F(ZootoolFormTest, CancelKeepsTheStoredPairAndDropsASaveNotStartedYet)
{
    GRIpadZootoolViewController *form = open();
    type(form->usernameTF(), kUser);
    type(form->passwordTF(), kPassword);
    // Cancel right after `save` falls inside the send delay, so the overlay is finished with
    // "finish no". Advancing the clock afterwards must not send anything.
    form->save();
    form->cancel();
    ASSERT_TRUE(sheetClosed());
    EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Saved", "finish no"})) << "the overlay ends";
    clock.advance(GRIpadZootoolViewController::kSendDelay);
    QTest::qWait(50);
    EXPECT_EQ(zootool.server.requestCount(), 0);
    EXPECT_EQ(stored(GRZootoolAccount::UsernameKey), "stored");
    EXPECT_EQ(stored(GRZootoolAccount::PasswordKey), "stored");
}

TEST_F(ZootoolFormTest, ReturnMovesToThePasswordAndSavesOnlyAWholePair)
{
    GRIpadZootoolViewController *form = open();
    type(form->usernameTF(), kUser);
    // Return in the user name field moves focus to the password. Return in the password field
    // saves only when both fields are filled.
    form->textFieldShouldReturn(form->usernameTF());
    EXPECT_TRUE(form->passwordTF()->isFirstResponder());
    form->textFieldShouldReturn(form->passwordTF());
    EXPECT_TRUE(progress.calls.isEmpty()) << "no save without a password";
    EXPECT_TRUE(form->usernameTF()->isEnabled());

    type(form->passwordTF(), kPassword);
    form->textFieldShouldReturn(form->passwordTF());
    EXPECT_EQ(progress.calls, QStringList("start Saving for Later|Saved"));
    clock.advance(GRIpadZootoolViewController::kSendDelay);
    ASSERT_TRUE(sheetClosed());
}

TEST_F(ZootoolFormTest, ASaveTheServiceCouldNotReadLeavesTheFormOpenWithTheMessage)
{
    // A 500 reply with an HTML body must give the status's description as the alert message, not
    // the body.
    zootool.setReply("/api/add/", FakeReply::text("<html>Internal Server Error</html>", "text/html").withStatus(500));
    GRIpadZootoolViewController *form = open();
    type(form->usernameTF(), kUser);
    type(form->passwordTF(), kPassword);
    saveAndWait(form, 2);
    EXPECT_EQ(progress.calls.last(), "finish no");
    EXPECT_EQ(alertTitles(), QStringList("Failed"));
    EXPECT_EQ(alerts.shown.first()->message(), ZTProxy::descriptionForErrorStatusCode(500));
    EXPECT_EQ(stored(GRZootoolAccount::UsernameKey), "stored") << "stored only after a save";
    EXPECT_TRUE(form->baseRightButton()->isEnabled());
}
