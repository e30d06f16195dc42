/*
 * Checks the save-for-later row numbered 14 through the shared dispatcher. It uses a fake service,
 * a test clock and stored tags with the private switch on. With a full stored pair, the tap shows
 * the overlay's start at once and sends only after the clock passes `kZootoolSendDelay`. The
 * result then ends the overlay and, for refused credentials, reopens the form. The tests also
 * cover an account switch during a save, a reply that never ends, and a pair saved from the form
 * serving the next share.
 */
#include "sharing/ZootoolScreenTest.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/system/UrlCredentialStorage.h"
#include "sharing/GRSharingServices.h"
#include "sharing/dispatch/GRThirdShareService.h"
#include "sharing/zootool/GRIpadZootoolViewController.h"
#include "support/QtPrinters.h"
#include "support/TrickleClock.h"

using testsupport::FakeReply;

namespace {

class ZootoolShareTest : public ZootoolScreenTest {
protected:
    void SetUp() override
    {
        ZootoolScreenTest::SetUp();
        GRShareContent item;
        item.title = "Fish & Chips";
        item.link = "https://example.org/post?id=1";
        dispatcher().setItem(item);
        // The stored tags and the private switch are what the form and the request must carry.
        settings().setValue(QString("news + more"), GRZootoolAccount::TagsKey);
        settings().setBool(true, GRZootoolAccount::SetPrivateKey);
    }
    static GRThirdShareService &dispatcher() { return GRThirdShareService::shareThirdService(); }
    // The share type number these tests tap.
    static constexpr int Zootool = 14;

    // Shares with the stored pair and waits for the overlay's end.
    void shareWithStoredPair()
    {
        // Cleared first so the start of this share is the only call counted.
        progress.calls.clear();
        const qsizetype requestsBefore = zootool.server.requestCount();
        dispatcher().itemManagerDidTapType(Zootool);
        EXPECT_EQ(main->modalViewController(), nullptr) << "a stored pair saves without a screen";
        EXPECT_EQ(progress.calls, QStringList("start Saving for Later|Saved"));
        // The request count is unchanged while the clock is still, so the request waits for the
        // delay after the overlay shows.
        EXPECT_EQ(zootool.server.requestCount(), requestsBefore) << "the overlay shows first";
        clock.advance(GRThirdShareService::kZootoolSendDelay);
        // Waits until the overlay has both its start and its finish.
        ASSERT_TRUE(progressCalls(2));
    }
};

} // namespace

TEST_F(ZootoolShareTest, WithoutAStoredPairTheFormOpensWithTheItemTagsAndPrivacy)
{
    // Either half of the pair being empty counts as no stored pair, so the form opens.
    for (const auto &[user, password] : {std::pair<QString, QString>{"", "stored"}, {"stored", ""}}) {
        storePair(user, password);
        dispatcher().itemManagerDidTapType(Zootool);
        auto *form = sheet<GRIpadZootoolViewController>();
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->url(), "https://example.org/post?id=1");
        EXPECT_EQ(form->description(), "Fish & Chips");
        EXPECT_EQ(form->tags(), "news + more");
        // The share option is off because the stored private switch is on.
        EXPECT_FALSE(form->isShare()) << "the private switch is on";
        // Opening the form starts no overlay.
        EXPECT_TRUE(progress.calls.isEmpty());
        main->dismissModalViewControllerAnimated(false);
    }
    EXPECT_TRUE(GRThirdShareService::handlesShareType(Zootool));
}

TEST_F(ZootoolShareTest, AStoredPairSavesAtOnceAndARefusalOpensTheFormAgain)
{
    const struct {
        const char *name;
        QString password;
        FakeReply reply;
        bool saved;
        bool opensForm;
    } cases[] = {
        {"saved", kPassword, FakeReply::text(R"({"status":"success","msg":"Item added"})", "application/json"), true,
         false},
        {"a wrong password: the 401 page", "wrong", FakeReply::text("{}"), false, true},
        {"refused by the service", kPassword,
         FakeReply::text(R"({"status":"fail","msg":"Invalid Username or Password"})", "application/json"), false, true},
        {"an HTML 500 opens nothing", kPassword,
         FakeReply::text("<html>Internal Server Error</html>", "text/html").withStatus(500), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        storePair(kUser, c.password);
        zootool.setReply("/api/add/", c.reply);
        alerts.shown.clear();
        shareWithStoredPair();
        EXPECT_EQ(progress.calls.last(), c.saved ? "finish yes" : "finish no");
        // Every failure shows exactly one "Failed" alert, and success shows none.
        EXPECT_EQ(alertTitles(), c.saved ? QStringList() : QStringList("Failed"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return (sheet<GRIpadZootoolViewController>() != nullptr) == c.opensForm; },
                                    2000));
        if (main->modalViewController())
            main->dismissModalViewControllerAnimated(false);
    }
    storePair(kUser, kPassword);
    zootool.setReply("/api/add/", FakeReply::text(R"({"status":"success"})", "application/json"));
    shareWithStoredPair();
    const auto sent = lastSave();
    EXPECT_EQ(sent.value("url"), "https://example.org/post?id=1");
    EXPECT_EQ(sent.value("title"), "Fish & Chips");
    // The tags go out with a trailing comma, and "public" is "n" because of the private switch.
    EXPECT_EQ(sent.value("tags"), "news + more,");
    EXPECT_EQ(sent.value("public"), "n");

    // A fresh storage read from the credentials file, as the next launch would read it, shows the
    // pair was written to disk.
    const sys::UrlCredentialStorage nextLaunch(foundation::StandardPaths::configPath() + "/Credentials.plist");
    const std::optional<sys::UrlCredential> kept = nextLaunch.defaultCredential(ZTProxy::defaultProtectionSpace());
    ASSERT_TRUE(kept) << "the credential is kept for the next launch";
    EXPECT_EQ(kept->user, kUser);
    // The stored password is the `shasum` of the password, not the password itself.
    EXPECT_EQ(kept->password, ZTProxy::shasum(kPassword));
}

TEST_F(ZootoolShareTest, ASaveUnderWayWhenTheReaderAccountChangesStoresNothingAnywhere)
{
    GRSharingServices::followReaderAccount(); // as at start-up
    const QString other = QStringLiteral("other@example.com");
    addOtherAccount(other);
    storePair(kUser, kPassword);
    zootool.setReply("/api/add/", FakeReply::text(R"({"status":"success","msg":"Item added"})", "application/json"));
    dispatcher().itemManagerDidTapType(Zootool);
    clock.advance(GRThirdShareService::kZootoolSendDelay);
    // The account is switched after the delay has passed and the save has gone out, but before its
    // reply arrives.
    settings().setCurrentAccountEmail(other);
    ASSERT_TRUE(progressCalls(2));
    // A successful reply still ends as "finish no" once the asking account is no longer current.
    EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Saved", "finish no"}));
    EXPECT_EQ(main->modalViewController(), nullptr) << "no form for the account that did not ask";
    EXPECT_TRUE(alerts.shown.isEmpty());
    EXPECT_EQ(storedIn(other, GRZootoolAccount::UsernameKey), "");
    EXPECT_EQ(storedIn(other, GRZootoolAccount::PasswordKey), "");
    // The other account gains no pair, and the first account keeps its password.
    EXPECT_EQ(storedIn(QString(Email), GRZootoolAccount::PasswordKey), kPassword);
    settings().setCurrentAccountEmail(QString(Email));
    settings().removeAccountByEmail(other);
}

TEST_F(ZootoolShareTest, AReplyThatNeverEndsTakesTheOverlayDownAtItsDeadline)
{
    storePair(kUser, kPassword);
    // The long reply is trickled, so it does not complete before the request deadline.
    zootool.setReply("/api/add/", FakeReply::text(QByteArray(100000, ' '), "application/octet-stream")
                                      .trickled(1, std::chrono::milliseconds(2)));
    dispatcher().itemManagerDidTapType(Zootool);
    clock.advance(GRThirdShareService::kZootoolSendDelay);
    const auto ended = [&] { return progress.calls.size() >= 2; };
    // Moves the clock with the trickle until the overlay ends, allowing up to twice the deadline.
    // The overlay must end exactly at `StandardDeadline`.
    EXPECT_EQ(testsupport::advanceWithTrickle(clock, zootool.server, ended, 2 * sys::UrlRequest::StandardDeadline),
              sys::UrlRequest::StandardDeadline);
    EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Saved", "finish no"}));
}

TEST_F(ZootoolShareTest, AfterASaveFromTheFormTheNextShareNeedsNoForm)
{
    // An empty pair makes the share open the form.
    storePair("", "");
    dispatcher().itemManagerDidTapType(Zootool);
    auto *form = sheet<GRIpadZootoolViewController>();
    ASSERT_NE(form, nullptr);
    // Loads the form's view and runs its appearance step before the fields are filled, as when it
    // is shown.
    form->view();
    form->viewWillAppear(false);
    form->setUsernameText(kUser);
    form->setPasswordText(kPassword);
    form->save();
    // The form's own send delay must pass before it sends and closes.
    clock.advance(GRIpadZootoolViewController::kSendDelay);
    ASSERT_TRUE(sheetClosed());
    EXPECT_EQ(progress.calls.last(), "finish yes");

    // Taken before the next share, to show that it sent a new request without a form.
    const qsizetype requestsBefore = zootool.server.requestCount();
    shareWithStoredPair();
    EXPECT_EQ(progress.calls.last(), "finish yes");
    EXPECT_GT(zootool.server.requestCount(), requestsBefore) << "saved again with the stored pair";
    EXPECT_EQ(main->modalViewController(), nullptr);
}
