/*
 * Drives the Delicious share path through GRThirdShareService. SetUp shares one item, and the
 * stored classic account is refused, so a sign-in form sheet opens. The tests check that the form
 * replaces an alert and that the item saved after signing in is the most recently shared one. They
 * also check that an unexpired Yahoo token posts to the v2 path with no form, and that a refused
 * token refresh clears the token and leads to the form. Progress calls, alerts, the modal
 * controller and the fake servers' request logs record the outcome.
 */
#include "sharing/DeliciousScreenTest.h"
#include "sharing/dispatch/GRThirdShareService.h"
#include "support/QtPrinters.h"

namespace {

class DeliciousShareTest : public DeliciousScreenTest {
protected:
    static constexpr int Delicious = 6;

    void SetUp() override
    {
        DeliciousScreenTest::SetUp();
        share("Fish & Chips", "https://example.org/post?id=1");
    }
    static GRThirdShareService &dispatcher() { return GRThirdShareService::shareThirdService(); }
    static void share(const QString &title, const QString &link)
    {
        // The item must be given to the dispatcher before the tap, since the tap shares whatever
        // item it holds.
        GRShareContent item;
        item.title = title;
        item.link = link;
        dispatcher().setItem(item);
        dispatcher().itemManagerDidTapType(Delicious);
    }
    void storeClassic(const QString &user, const QString &password)
    {
        settings().setValue(user, GRDeliciousAccount::UsernameKey);
        settings().setValue(password, GRDeliciousAccount::PasswordKey);
    }
    GRIpadDeliciousAccountViewController *openedForm()
    {
        // Returns null when no form is open; view and viewWillAppear run first so its fields exist
        // and are filled before a test types into them.
        auto *form = sheet<GRIpadDeliciousAccountViewController>();
        if (form) {
            form->view();
            form->viewWillAppear(false);
        }
        return form;
    }
    // Signs in with the classic account on the open form; the bookmark it then saves.
    QMap<QString, QString> signInOnTheForm()
    {
        GRIpadDeliciousAccountViewController *form = openedForm();
        form->usernameTF()->setText(Username);
        form->passwordTF()->setText(Password);
        // If the sheet stays open the sign-in was refused and there is no bookmark to return.
        form->save();
        if (!sheetClosed())
            return {};
        // Cleared so adds below holds only the save that follows the sign-in.
        delicious.server.clearRequests();
        // That save is scheduled on the fake clock, so the clock is advanced past kSeedDelay.
        clock.advance(GRIpadDeliciousAccountViewController::kSeedDelay);
        return waitFor([this] { return !adds().isEmpty(); }) ? adds().first() : QMap<QString, QString>();
    }
};

} // namespace

TEST_F(DeliciousShareTest, ARefusedClassicAccountOpensTheFormAndTheSignInSavesThisItem)
{
    ASSERT_TRUE(waitFor([this] { return openedForm() != nullptr; })) << "the stored account was refused";
    // The share starts and then finishes as not saved before the form takes over.
    EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Saved", "finish no"}));
    EXPECT_TRUE(alerts.shown.isEmpty()) << "the form instead of an alert";
    main->dismissModalViewControllerAnimated(false);

    // A later share that is refused too must not save the first item after the sign-in.
    share("Second", "https://example.org/second");
    ASSERT_TRUE(waitFor([this] { return openedForm() != nullptr; }));
    // The form will save the pending item once the sign-in is verified.
    EXPECT_TRUE(openedForm()->needSeedDataAfterVerify());
    const QMap<QString, QString> saved = signInOnTheForm();
    // The second share replaced the first as the pending item.
    EXPECT_EQ(saved.value("url"), "https://example.org/second");
    EXPECT_EQ(saved.value("description"), "Second");

    progress.calls.clear();
    share("Third", "https://example.org/third");
    ASSERT_TRUE(waitFor([this] { return progress.calls.size() == 2; }));
    // Two progress calls are a start and a finish, with no form in between.
    EXPECT_EQ(progress.calls.last(), "finish yes") << "the stored account now saves at once";
    EXPECT_EQ(main->modalViewController(), nullptr);
    EXPECT_EQ(adds().last().value("tags"), "kept");
}

TEST_F(DeliciousShareTest, WithoutAnAccountTheFormOpensAndAYahooTokenSavesWithoutIt)
{
    ASSERT_TRUE(waitFor([this] { return openedForm() != nullptr; })) << "the stored account was refused";
    main->dismissModalViewControllerAnimated(false);
    delicious.server.clearRequests();
    storeClassic("", "");
    share("Fish & Chips", "https://example.org/post?id=1");
    ASSERT_NE(openedForm(), nullptr);
    // Empty classic credentials open the form without any request to Delicious.
    EXPECT_EQ(delicious.server.requestCount(), 0);
    main->dismissModalViewControllerAnimated(false);

    // A Yahoo ID that has not expired: version 2 with its token, no form, no refresh.
    GRConfiguration::sharedInstance()->setDeliciousAccessToken(
        {{"oauth_token", "tok"}, {"oauth_token_secret", "sec"},
         {GRDeliciousOauth::ExpireTimeKey, clock.now().addSecs(3600)}});
    delicious.acceptToken("tok", "sec");
    progress.calls.clear();
    share("Fish & Chips", "https://example.org/post?id=1");
    ASSERT_TRUE(waitFor([this] { return progress.calls.size() == 2; }));
    EXPECT_EQ(progress.calls.last(), "finish yes");
    EXPECT_EQ(main->modalViewController(), nullptr);
    EXPECT_EQ(delicious.server.lastRequest().path, "/v2/posts/add");
    // The token has not expired, so Yahoo is not asked to refresh it.
    EXPECT_EQ(yahoo.server.requestCount(), 0);
}

TEST_F(DeliciousShareTest, ARefusedYahooRefreshOpensTheFormAndTheNextShareSignsInToo)
{
    ASSERT_TRUE(waitFor([this] { return openedForm() != nullptr; })) << "the stored account was refused";
    main->dismissModalViewControllerAnimated(false);
    storeClassic("", "");
    GRConfiguration::sharedInstance()->setDeliciousAccessToken(
        {{"oauth_token", "tok"}, {"oauth_token_secret", "sec"}, {"oauth_session_handle", "revoked"},
         {GRDeliciousOauth::ExpireTimeKey, clock.now().addSecs(-1)}});
    progress.calls.clear();
    share("Refreshed", "https://example.org/refreshed");
    // Yahoo refuses the revoked session; its answer is reported on the clock.
    ASSERT_TRUE(waitFor([this] { return yahoo.server.requestCount() == 1 && clock.nextDueIn() == std::chrono::seconds(1); }));
    // Advancing 2.8 s runs that timer and anything else due within that span.
    clock.advance(std::chrono::milliseconds(2800));
    ASSERT_TRUE(waitFor([this] { return openedForm() != nullptr; })) << "the refused token leads to the sign-in";
    EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Saved", "finish no"}));
    EXPECT_TRUE(alerts.shown.isEmpty()) << "the form instead of an alert";
    // The refused token is removed from the settings.
    EXPECT_TRUE(GRConfiguration::sharedInstance()->deliciousAccessToken().isEmpty());
    main->dismissModalViewControllerAnimated(false);

    // The next share asks for the sign-in at once, and the sign-in saves that share's item.
    share("Second", "https://example.org/second");
    ASSERT_TRUE(waitFor([this] { return openedForm() != nullptr; }));
    // With the token cleared, the form opens straight away and Yahoo is not asked again.
    EXPECT_EQ(yahoo.server.requestCount(), 1) << "the dead token is not tried again";
    EXPECT_EQ(signInOnTheForm().value("url"), "https://example.org/second");
}
