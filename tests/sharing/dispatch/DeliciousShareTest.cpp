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
        auto *form = sheet<GRIpadDeliciousAccountViewController>();
        if (form) {
            form->view();
            form->viewWillAppear(false);
        }
        return form;
    }
};

} // namespace

TEST_F(DeliciousShareTest, ARefusedClassicAccountOpensTheFormAndTheSignInSavesThisItem)
{
    ASSERT_TRUE(waitFor([this] { return openedForm() != nullptr; })) << "the stored account was refused";
    EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Saved", "finish no"}));
    EXPECT_TRUE(alerts.shown.isEmpty()) << "the form instead of an alert";
    main->dismissModalViewControllerAnimated(false);

    // A later share that is refused too must not save the first item after the sign-in.
    share("Second", "https://example.org/second");
    ASSERT_TRUE(waitFor([this] { return openedForm() != nullptr; }));
    GRIpadDeliciousAccountViewController *form = openedForm();
    EXPECT_TRUE(form->needSeedDataAfterVerify());
    form->usernameTF()->setText(Username);
    form->passwordTF()->setText(Password);
    form->save();
    ASSERT_TRUE(sheetClosed());
    delicious.server.clearRequests();
    clock.advance(GRIpadDeliciousAccountViewController::kSeedDelay);
    ASSERT_TRUE(waitFor([this] { return !adds().isEmpty(); }));
    EXPECT_EQ(adds().first().value("url"), "https://example.org/second");
    EXPECT_EQ(adds().first().value("description"), "Second");

    progress.calls.clear();
    share("Third", "https://example.org/third");
    ASSERT_TRUE(waitFor([this] { return progress.calls.size() == 2; }));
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
    EXPECT_EQ(yahoo.server.requestCount(), 0);
}
