#include "sharing/common/GRShareSheets.h"
#include "sharing/instapaper/GRIpadInstapaperViewController.h"
#include "sharing/pinboard/GRiPadPinboardViewController.h"
#include "sharing/SharingScreenTest.h"
#include "support/QtPrinters.h"

#include <QLineEdit>

using testsupport::FakeReply;

namespace {

class FormsTest : public SharingScreenTest {
protected:
    void SetUp() override
    {
        SharingScreenTest::SetUp();
        for (const QString &key : {PinBoardAccount::UsernameKey, PinBoardAccount::PasswordKey,
                                   GRInstapaperAccount::UsernameKey, GRInstapaperAccount::PasswordKey})
            settings().setValue(QString("stored"), key);
    }
    template <typename Form>
    Form *open(Form *form)
    {
        GRShareSheets::presentSheet(form);
        form->view();
        form->viewWillAppear(false);
        return form;
    }
    static void type(ui::TextField *field, const QString &text)
    {
        field->becomeFirstResponder();
        field->editor()->selectAll();
        QTest::keyClick(field->editor(), Qt::Key_Delete);
        QTest::keyClicks(field->editor(), text);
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
    EXPECT_EQ(PinBoardAccount::sharedPinBoardAccount().pinboardDelegate(), nullptr);
}

TEST_F(FormsTest, InstapaperKeepsTheStoredPairUntilANewOneIsVerified)
{
    auto *form = open(new GRIpadInstapaperViewController);
    EXPECT_EQ(stored(GRInstapaperAccount::UsernameKey), "stored") << "opening the form erases nothing";
    EXPECT_FALSE(form->baseRightButton()->isEnabled());
    type(form->usernameTF(), "paper");
    EXPECT_TRUE(form->baseRightButton()->isEnabled()) << "the password may stay empty";

    type(form->passwordTF(), "wrong");
    form->save();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 10000));
    EXPECT_EQ(alerts.shown.first()->title(), "Instapaper Error");
    EXPECT_EQ(alerts.shown.first()->message(), "Could not verify your Instapaper\nusername and password.");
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
        EXPECT_EQ(stored(GRInstapaperAccount::PasswordKey), "");

        clock.advance(GRIpadInstapaperViewController::kAddDelay);
        if (waiting.isEmpty()) {
            QTest::qWait(100);
            EXPECT_EQ(instapaper.server.requestCount(), 1) << "only the check: nothing was waiting";
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([this] { return progress.calls.size() == 2; }, 10000));
        EXPECT_EQ(progress.calls.last(), "finish yes");
        EXPECT_EQ(testsupport::decodedPairs(instapaper.server.lastRequest().body).value("url"), waiting);
    }
}

TEST_F(FormsTest, APinboardFormWithNothingToSaveIsNeverLeftWaiting)
{
    auto *form = open(new GRiPadPinboardViewController);
    type(form->usernameTF(), "pin");
    type(form->passwordTF(), "board");
    form->save(); // a page without title
    EXPECT_EQ(pinboard.server.requestCount(), 0);
    EXPECT_TRUE(form->usernameTF()->isEnabled() && form->baseRightButton()->isEnabled());
    EXPECT_EQ(alertTitles(), QStringList("Failed"));
}
