// The Sina Weibo PIN screen and composer against the fake Sina Weibo, through a real web view:
// the PIN from the page, from the pasteboard or from both (exchanged once), a refusal on the page,
// a page that fails, a refused PIN; the composer's counter, picture switch, sends and their errors.
#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/web/WebView.h"
#include "sharing/SharingScreenTest.h"
#include "support/FakeSinaWeibo.h"
#include "sharing/weibo/GRIpadOAuthController.h"
#include "sharing/weibo/GRSinaWeiBo.h"
#include "sharing/weibo/GRSinaWeiBoAuthStore.h"
#include "sharing/weibo/GRiPadSinaWeiBoSendViewController.h"
#include "sharing/weibo/OAuthEngine.h"
#include "support/QtPrinters.h"
#include "support/RecordingPasteboard.h"

using testsupport::FakeReply;
using testsupport::FakeSinaWeibo;
using namespace std::chrono_literals;

namespace {

// Upper bound in milliseconds for each qWaitFor, as the fake server and the web view answer
// asynchronously.
constexpr int kWait = 20000;

class SinaWeiboScreensTest : public SharingScreenTest {
public:
    void SetUp() override
    {
        SharingScreenTest::SetUp();
        // Points the Sina Weibo endpoint at the fake's local server and clears any stored sign-in
        // before the window is shown.
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::SinaWeibo, weibo.server.baseUrl());
        GRSinaWeiBoAuthStore::removeStoredData();
        window.show();
    }
    void TearDown() override
    {
        // Clears the current engine so a signed-in engine from this test is not current in the
        // next.
        OAuthEngine::setCurrentOAuthEngine(nullptr);
        GRSinaWeiBoAuthStore::removeStoredData();
        SharingScreenTest::TearDown();
    }

    // Presents the composer as a share sheet with the given title, link and picture, then settles
    // the animations. With no stored token the PIN screen follows, as the sign-in tests show.
    GRiPadSinaWeiBoSendViewController *openComposer(const QString &title = "Fish & Chips",
                                                    const QString &link = "https://example.org/post?id=1",
                                                    const QByteArray &picture = {})
    {
        auto *composer = new GRiPadSinaWeiBoSendViewController;
        composer->setItemTitle(title);
        composer->setItemLink(link);
        composer->setCachedPicture(picture);
        GRShareSheets::presentSheet(composer);
        driver.settle();
        return composer;
    }
    // A composer whose stored token the engine has taken up, ready to send.
    GRiPadSinaWeiBoSendViewController *openSignedInComposer(const QString &title = "Fish & Chips",
                                                            const QString &link = "https://example.org/post?id=1",
                                                            const QByteArray &picture = {})
    {
        auto *composer = openComposer(title, link, picture);
        // The engine becomes current only after the stored token is taken up, which happens
        // asynchronously, so this polls rather than checking once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return OAuthEngine::currentOAuthEngine() == composer->engine(); }, kWait));
        return composer;
    }
    // A token the fake takes, stored as a sign-in of an earlier launch left it.
    void storeToken()
    {
        // Gets a key and secret the fake accepts and stores them percent-encoded in the
        // query-string form the auth store keeps, under the fake's user id.
        const auto [key, secret] = weibo.issueAccessToken();
        GRSinaWeiBoAuthStore::sharedInstance().storeCachedOAuthDataForUsername(
            "oauth_token=" + QUrl::toPercentEncoding(key) + "&oauth_token_secret=" + QUrl::toPercentEncoding(secret)
                + "&oauth_verifier=482913&user_id=" + FakeSinaWeibo::UserId,
            FakeSinaWeibo::UserId);
    }
    ui::NavigationController *navigation() const
    {
        // The sheet is presented in a navigation controller; this is null when nothing, or
        // something else, is presented.
        return qobject_cast<ui::NavigationController *>(main->modalViewController());
    }
    GRIpadOAuthController *pinScreen() const
    {
        // The PIN screen is the navigation's top controller; once the composer is back on top this
        // returns null.
        return navigation() ? qobject_cast<GRIpadOAuthController *>(navigation()->topViewController()) : nullptr;
    }
    // The PIN screen is up with the authorisation page shown.
    bool pageShown() const
    {
        // Polls until all four hold: the PIN screen exists, its page is fully shown, the web view
        // has stopped loading, and it sits on the authorisation path.
        return QTest::qWaitFor(
            [this] {
                GRIpadOAuthController *screen = pinScreen();
                return screen && screen->pageAlpha() == 1 && !screen->webView()->isLoading()
                    && screen->webView()->url().path() == "/oauth/authorize";
            },
            kWait);
    }
    void clickOnPage(const QString &selector)
    {
        // Clicks the element through a script run in the page, so the form submits as it would on
        // a tap.
        pinScreen()->webView()->runScript(QString("document.querySelector('%1').click()").arg(selector));
    }
    int requestsTo(const QByteArray &path) const
    {
        // Counts the requests to one exact path that the fake has recorded since its last
        // clearRequests.
        int count = 0;
        for (const auto &request : weibo.server.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
    // Reads the raw stored sign-in from user defaults under weiboAuthData; an empty result means
    // nothing is stored.
    static QString stored() { return foundation::UserDefaults::standardUserDefaults().stringForKey("weiboAuthData"); }

    FakeSinaWeibo weibo{GRSinaWeiBo::weiboAppKey(), GRSinaWeiBo::weiboAppSecret()};
    testsupport::RecordingPasteboard pasteboard;
};

// How the PIN reaches the PIN screen showing the authorisation page.
struct SignIn {
    const char *name;
    // offerPin gets the running fixture so it can click on the page or write the pasteboard.
    std::function<void(SinaWeiboScreensTest &)> offerPin;
};

} // namespace

// A PIN is exactly six ASCII digits with something after them. A seven-digit run fails, and so
// does a run at the very end of the text. In "12345 then 654321 " the five-digit run is passed
// over for the six-digit one.
TEST(SinaWeiboPinTest, APinIsARunOfExactlySixDigitsThatSomethingEnds)
{
    const QPair<QString, QString> pages[] = {
        {"Your PIN: 482913.", "482913"},
        {"1234567 is too long ", ""},
        {"12345 then 654321 ", "654321"},
        {"ends with 482913", ""},
        {"\u0664\u0668\u0662\u0669\u0661\u0663 is not ASCII ", ""},
        {"", ""},
    };
    for (const auto &[text, pin] : pages)
        EXPECT_EQ(GRIpadOAuthController::locateAuthPinInText(text), pin) << text.toStdString();
    EXPECT_TRUE(GRIpadOAuthController::isPin("482913"));
    // isPin judges the whole string, so a space, a letter, a seventh digit or too few digits each
    // fail.
    for (const char *notPin : {"48291a", "4829130", " 48291", "", "48291"})
        EXPECT_FALSE(GRIpadOAuthController::isPin(notPin)) << notPin;
}

// Each way of offering the PIN ends in one exchange, a stored sign-in with the fake's user id, one
// follow check and one follow offer. Accepting the offer follows the account and returns to the
// composer with its text kept.
TEST_F(SinaWeiboScreensTest, APinFromThePageThePasteboardOrBothIsExchangedOnceAndTheFollowOfferFollows)
{
    const SignIn cases[] = {
        {"from the page", [](SinaWeiboScreensTest &t) { t.clickOnPage("input[name=allow]"); }},
        {"from the pasteboard",
         [](SinaWeiboScreensTest &t) {
             // The fake marks the request token authorised, as if the user had allowed it off the
             // page, so only the pasteboard carries the PIN.
             t.weibo.authorize(t.pinScreen()->engine()->requestToken()->key());
             // A five-digit string is copied first; it is no PIN, so only the second copy leads to
             // the exchange.
             sys::Pasteboard::generalPasteboard().setString("48291");
             sys::Pasteboard::generalPasteboard().setString(QString::fromLatin1(FakeSinaWeibo::Pin));
         }},
        {"from both", [](SinaWeiboScreensTest &t) {
             t.clickOnPage("input[name=allow]");
             // Waits for the second load of the authorize path, the one the allow click leads to,
             // before the pasteboard also gets the PIN.
             EXPECT_TRUE(QTest::qWaitFor([&] { return t.requestsTo("/oauth/authorize") == 2; }, kWait));
             sys::Pasteboard::generalPasteboard().setString(QString::fromLatin1(FakeSinaWeibo::Pin));
         }},
    };
    for (const SignIn &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests, alerts and progress calls are cleared per case so the counts below belong to
        // this case. Follows are counted from their earlier total because they keep growing.
        weibo.server.clearRequests();
        alerts.shown.clear();
        progress.calls.clear();
        const qsizetype followedBefore = weibo.followed().size();
        auto *composer = openComposer();
        composer->textInputer()->setText("My own words");
        ASSERT_TRUE(pageShown());
        // The loading overlay started and then finished successfully once, for the page.
        EXPECT_EQ(progress.calls, QStringList({"start loading|OK", "finish yes"}));
        EXPECT_EQ(composer->baseTitleLabel()->text(), "Sina Weibo") << "the service's name, not the row's";
        ASSERT_TRUE(pinScreen());
        EXPECT_EQ(pinScreen()->baseTitleLabel()->text(), "Sina Weibo");

        c.offerPin(*this);
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.top() != nullptr; }, kWait));
        EXPECT_EQ(alerts.top()->title(), "Follow @Quillfeed");
        EXPECT_TRUE(alerts.top()->message().contains("Sina Weibo")) << qPrintable(alerts.top()->message());
        EXPECT_EQ(requestsTo("/oauth/access_token"), 1) << "the PIN is exchanged once";
        EXPECT_TRUE(stored().contains("user_id=" + FakeSinaWeibo::UserId));
        EXPECT_EQ(requestsTo("/friendships/show.json"), 1);

        // Button 1 of the offer is the one that follows.
        alerts.clickButton(1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return weibo.followed().size() == followedBefore + 1; }, kWait));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                driver.settle();
                return navigation()->topViewController() == composer;
            },
            kWait));
        EXPECT_EQ(composer->textInputer()->text(), "My own words") << "the edited text is kept";
        ASSERT_TRUE(QTest::qWaitFor([&] { return OAuthEngine::currentOAuthEngine() == composer->engine(); }, kWait));
        EXPECT_EQ(alerts.shown.size(), 1) << "one offer";

        // Dismissing, clearing the engine and clearing the store undo this case's sign-in, so the
        // next case sees the PIN screen again.
        main->dismissModalViewControllerAnimated(false);
        OAuthEngine::setCurrentOAuthEngine(nullptr);
        GRSinaWeiBoAuthStore::removeStoredData();
    }
    // Three cases made three follows, each of the app's own user id.
    EXPECT_EQ(weibo.followed(), QStringList(3, QString::number(GRSinaWeiBo::quillfeedUserId())));
    // Every signed request the fake checked had a valid signature.
    EXPECT_EQ(weibo.signatureFailures(), 0);
}

// A PIN already on the pasteboard before the PIN screen opened is not read, nor is a bare change
// notification. Only a copy made while the screen is up is read.
TEST_F(SinaWeiboScreensTest, OnlyACopyOntoThePasteboardIsReadForAPin)
{
    sys::Pasteboard &general = sys::Pasteboard::generalPasteboard();
    general.setString(QString::fromLatin1(FakeSinaWeibo::Pin));
    openComposer();
    ASSERT_TRUE(pageShown());
    weibo.authorize(pinScreen()->engine()->requestToken()->key());

    // A change that added nothing, as when the pasteboard is emptied: what it held before stays unread.
    foundation::NotificationCenter::defaultCenter().post(QString::fromLatin1(sys::Pasteboard::ChangedNotification), &general);
    EXPECT_TRUE(pinScreen()->engine()->pin().isEmpty());

    general.setString(QString::fromLatin1(FakeSinaWeibo::Pin));
    EXPECT_EQ(pinScreen()->engine()->pin(), QString::fromLatin1(FakeSinaWeibo::Pin));
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.top() != nullptr; }, kWait)) << "the PIN was exchanged";
    main->dismissModalViewControllerAnimated(false);
}

TEST_F(SinaWeiboScreensTest, ARefusalOnThePageClosesTheSheetAndNothingIsStored)
{
    openComposer();
    ASSERT_TRUE(pageShown());
    clickOnPage("input[name=cancel] ~ input[type=submit]");
    // Waits until the sheet's delayed close is scheduled on the test clock, then advances the
    // clock past it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.pendingCount() > 0; }, kWait));
    EXPECT_NE(main->modalViewController(), nullptr) << "the sheet goes a second later";
    clock.advance(std::chrono::milliseconds(1000));
    driver.settle();
    EXPECT_TRUE(sheetClosed());
    EXPECT_EQ(requestsTo("/oauth/access_token"), 0);
    EXPECT_TRUE(stored().isEmpty());
}

// A dropped authorize load finishes the overlay with failure, yet the PIN screen stays with its
// page shown. Its left button then closes the sheet without a second overlay call.
TEST_F(SinaWeiboScreensTest, APageThatFailsClosesTheOverlayAndCancelClosesTheSheet)
{
    weibo.server.route("GET", "/oauth/authorize", FakeReply::text("").dropped());
    openComposer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress.calls.size() == 2; }, kWait));
    EXPECT_EQ(progress.calls, QStringList({"start loading|OK", "finish no"}));
    ASSERT_NE(pinScreen(), nullptr);
    EXPECT_EQ(pinScreen()->pageAlpha(), 1);

    pinScreen()->baseLeftButton()->sendActions(ui::ControlEvent::TouchUpInside);
    driver.settle();
    EXPECT_TRUE(sheetClosed());
    EXPECT_EQ(progress.calls.size(), 2) << "the overlay closes once";
}

TEST_F(SinaWeiboScreensTest, ARefusedPinIsNoSignInAndTheAuthorisationStartsOver)
{
    // A 401 on the access-token request shows a Failed alert and stores nothing. A second request
    // token is then fetched to show a new authorisation page.
    weibo.setReply("/oauth/access_token", FakeReply::text(R"({"error":"40113:Error: oauth_verifier is wrong"})")
                                              .withStatus(401));
    openComposer();
    ASSERT_TRUE(pageShown());
    clickOnPage("input[name=allow]");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, kWait));
    EXPECT_EQ(alerts.shown.first()->title(), "Failed");
    EXPECT_TRUE(stored().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo("/oauth/request_token") == 2; }, kWait));
    ASSERT_TRUE(pageShown()) << "a new authorisation page";
    EXPECT_EQ(requestsTo("/friendships/show.json"), 0) << "no follow offer without a sign-in";
    EXPECT_FALSE(pinScreen()->engine()->isAuthorized());
}

// 120 title characters, a space, the 30-character link and the 12-character tag make 163
// characters. Against 140 that shows -23 in red, and send is disabled.
TEST_F(SinaWeiboScreensTest, TheComposerCountsDownFrom140AndSendsOnlyWhatFits)
{
    storeToken();
    auto *composer = openSignedInComposer(QString(120, 'T'), "https://example.org/" + QString(10, 'l'));
    EXPECT_EQ(pinScreen(), nullptr) << "a stored token needs no PIN screen";
    EXPECT_EQ(composer->textInputer()->text(), QString(120, 'T') + " https://example.org/llllllllll #Quillfeed#");
    EXPECT_EQ(composer->macroCountLable()->text(), "-23");
    EXPECT_EQ(composer->macroCountLable()->textColor(), GRThemeManager::sharedInstance().twitterDescriptionLabelRedColor());
    EXPECT_FALSE(composer->baseRightButton()->isEnabled());
    composer->send();
    EXPECT_EQ(requestsTo("/statuses/update.json"), 0);

    // 141 characters disable send and 140 enable it. The loop ends at 140, so the counter reads 0
    // in the normal colour.
    for (int length : {141, 140}) {
        // Each of these CJK characters counts as one toward the limit, as the 140-character case
        // reaching 0 shows.
        composer->textInputer()->setText(QString(length, QChar(0x5fae)));
        composer->textViewDidChange(composer->textInputer());
        EXPECT_EQ(composer->baseRightButton()->isEnabled(), length <= 140) << length;
    }
    EXPECT_EQ(composer->macroCountLable()->text(), "0");
    EXPECT_EQ(composer->macroCountLable()->textColor(), GRThemeManager::sharedInstance().twitterDescriptionLabelColor());
    composer->send();
    // Once sent, the input stops being editable while the reply is awaited, and the sheet closes.
    EXPECT_FALSE(composer->textInputer()->isEditable()) << "waits for the reply";
    EXPECT_TRUE(sheetClosed());
    EXPECT_EQ(weibo.statuses(), QStringList(QString(140, QChar(0x5fae))));
}

TEST_F(SinaWeiboScreensTest, ThePictureGoesOnlyWhenThereIsOneAndTheSwitchIsOn)
{
    struct Case {
        const char *name;
        QByteArray picture;
        bool switchOn;
        bool uploads;
    };
    const Case cases[] = {
        {"no picture, switch on", {}, true, false},
        {"a picture, switch off", "JPEG bytes", false, false},
        {"a picture, switch on", "JPEG bytes", true, true},
    };
    storeToken();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The switch setting is stored as the opposite of the case's value, so the one tap below
        // flips it to that value.
        settings().setBool(!c.switchOn, GRiPadSinaWeiBoSendViewController::UploadPictureKey);
        auto *composer = openSignedInComposer("Title", "", c.picture);
        EXPECT_EQ(composer->textInputer()->text(), "Title");
        // The picture switch is enabled only when a picture was cached.
        EXPECT_EQ(composer->updateStateButton()->isEnabled(), !c.picture.isEmpty());
        composer->clickUpdateButton();
        EXPECT_EQ(settings().boolForKey(GRiPadSinaWeiBoSendViewController::UploadPictureKey), c.switchOn);
        const int uploadsBefore = int(weibo.pictures().size());
        composer->send();
        ASSERT_TRUE(sheetClosed());
        EXPECT_EQ(weibo.pictures().size() - uploadsBefore, c.uploads ? 1 : 0);
    }
    // With an empty link the status is the title alone, sent once per case.
    EXPECT_EQ(weibo.statuses(), QStringList(3, "Title"));
}

// Each failure makes the text editable again, enables send and keeps the edited text. An error
// inside a 200 reply keeps the token. A revoked token or a 401 clears it and brings the PIN screen
// up inside the sheet, which stays open.
TEST_F(SinaWeiboScreensTest, AFailedSendKeepsTheTextAndARevokedTokenBringsThePinScreen)
{
    struct Case {
        const char *name;
        FakeReply reply;
        const char *title;
        bool dropsToken;
    };
    const Case cases[] = {
        {"a 200 reply carrying an error", FakeReply::text(R"({"error":"40028:repeated weibo text"})", "application/json"),
         "Weibo Server Error", false},
        {"a revoked token", FakeReply::text(R"({"error":"40072:Error: accessor was revoked!"})", "application/json")
                                .withStatus(400),
         nullptr, true},
        {"a 401", FakeReply::text(R"({"error":"40109:Error: consumer_key_refused"})", "application/json").withStatus(401),
         "Authentication Failed", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeToken();
        alerts.shown.clear();
        weibo.setReply("/statuses/update.json", c.reply);
        auto *composer = openSignedInComposer();
        composer->textInputer()->setText("Edited");
        composer->send();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, kWait));
        // The revoked-token case has no title to check.
        if (c.title) {
            EXPECT_EQ(alerts.shown.first()->title(), c.title);
        }
        EXPECT_TRUE(composer->textInputer()->isEditable() && composer->baseRightButton()->isEnabled());
        EXPECT_EQ(composer->textInputer()->text(), "Edited");
        EXPECT_EQ(stored().isEmpty(), c.dropsToken);
        ASSERT_TRUE(QTest::qWaitFor([&] { return (pinScreen() != nullptr) == c.dropsToken; }, kWait));
        EXPECT_NE(main->modalViewController(), nullptr) << "the sheet stays";
        main->dismissModalViewControllerAnimated(false);
        GRSinaWeiBoAuthStore::removeStoredData();
    }
}

TEST_F(SinaWeiboScreensTest, AFailedSendLeavesSendDisabledForATextThatNoLongerFits)
{
    storeToken();
    // The 300 ms delay leaves time to change the text before the error arrives.
    weibo.setReply("/statuses/update.json",
                   FakeReply::text(R"({"error":"40028:repeated weibo text"})", "application/json").delayedBy(300ms));
    auto *composer = openSignedInComposer();
    composer->textInputer()->setText(QString(140, 'a'));
    composer->send();
    EXPECT_FALSE(composer->baseRightButton()->isEnabled()) << "sending";
    // The text grows past the limit while the send is under way.
    composer->textInputer()->setText(QString(141, 'a'));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, kWait));
    EXPECT_TRUE(composer->textInputer()->isEditable());
    EXPECT_FALSE(composer->baseRightButton()->isEnabled());
    EXPECT_EQ(composer->macroCountLable()->text(), "-1");
    main->dismissModalViewControllerAnimated(false);
    GRSinaWeiBoAuthStore::removeStoredData();
}
