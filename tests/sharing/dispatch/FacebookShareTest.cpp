// The share list's Facebook row and the feedback pane's Facebook action through the dispatcher,
// against the fake Facebook: one share at a time, each ended by its publish dialog.
#include "sharing/GRSharingServices.h"
#include "sharing/RecordedErrorAlerts.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/dispatch/GRFacebookShare.h"
#include "sharing/dispatch/GRShareType.h"
#include "sharing/dispatch/GRThirdShareService.h"
#include "sharing/facebook/FBStreamDialog.h"
#include "sharing/facebook/FacebookDialogTest.h"
#include "json/JTJsonParser.h"
#include "support/RecordingAlertPresenter.h"

using testsupport::FakeFacebookPages;

namespace {

// Fixture built on the Facebook dialog test. It signs the shared manager in as the fake user with
// session key "key-1" and sets a known item on the dispatcher.
class FacebookShareTest : public FacebookDialogTest {
protected:
    void SetUp() override
    {
        FacebookDialogTest::SetUp();
        GRFacebookManager::sharedFacebookManager().fbSession()->begin(testsupport::FakeFacebook::Uid, "key-1", "secret", {});
        GRShareContent item;
        item.title = "Fish & Chips";
        item.link = "https://example.org/post?id=1";
        item.summary = "<p>Summary</p>";
        GRThirdShareService::shareThirdService().setItem(item);
    }
    void TearDown() override
    {
        // Cancels any publish dialog left open. Without this, the next test's first share would be
        // refused as already under way.
        if (FBStreamDialog *dialog = manager().streamDialog())
            dialog->cancel();
        FacebookDialogTest::TearDown();
    }
    static GRFacebookManager &manager() { return GRFacebookManager::sharedFacebookManager(); }
    // Returns the manager's stream dialog only once it shows the "Publish Story" page. Otherwise
    // it returns null.
    QPointer<FBStreamDialog> openedDialog()
    {
        QPointer<FBStreamDialog> dialog = manager().streamDialog();
        return showsPage(dialog, "Publish Story") ? dialog : nullptr;
    }

    // `alerts` records ordinary alerts, such as the under-way refusal. `errorAlerts` records
    // Facebook error alerts only.
    RecordingAlertPresenter alerts;
    RecordedErrorAlerts errorAlerts;
};

TEST_F(FacebookShareTest, TheFacebookRowPublishesTheItemWithTheStoredCommentOneShareAtATime)
{
    ASSERT_TRUE(GRThirdShareService::handlesShareType(GRShareTypeFacebook));
    // The stored default comment becomes the post's message.
    settings().setValue(QStringLiteral("Good read"), GRFacebookShare::DefaultCommentKey);
    GRThirdShareService::shareThirdService().itemManagerDidTapType(GRShareTypeFacebook);
    QPointer<FBStreamDialog> dialog = openedDialog();
    ASSERT_TRUE(dialog);
    const testsupport::Fields sent = pages.last(FakeFacebookPages::FeedPath);
    EXPECT_EQ(sent.value("message"), "Good read");
    // The attachment is sent as JSON text in one field and is parsed back to check its members.
    const QVariantMap posted = JTJsonParser().objectWithString(sent.value("attachment")).toMap();
    EXPECT_EQ(posted.value("name"), "Fish & Chips");
    EXPECT_EQ(posted.value("href"), "https://example.org/post?id=1");
    EXPECT_EQ(posted.value("description"), "<p>Summary</p>");
    // A share from the item has no media entry.
    EXPECT_FALSE(posted.contains("media"));

    // A second share while the first is up is refused, and the first one goes on.
    GRThirdShareService::shareThirdService().itemManagerDidTapType(GRShareTypeFacebook);
    // The refusal shows one alert, the first dialog stays current, and no second feed request is
    // sent.
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown[0]->message(), shareText("facebook_share_under_way"));
    EXPECT_EQ(manager().streamDialog(), dialog.data());
    EXPECT_EQ(pages.received(FakeFacebookPages::FeedPath).size(), 1);

    // Sending closes the dialog and ends the share, with no error alert.
    click(dialog, "send");
    ASSERT_TRUE(closed(dialog));
    EXPECT_FALSE(GRFacebookShare::shared().isUnderWay());
    EXPECT_TRUE(errorAlerts.shown.isEmpty());

    // Once it ended, the next share opens.
    GRThirdShareService::shareThirdService().itemManagerDidTapType(GRShareTypeFacebook);
    dialog = openedDialog();
    ASSERT_TRUE(dialog);
    // Cancelling also ends the share.
    dialog->cancel();
    ASSERT_TRUE(closed(dialog));
    EXPECT_FALSE(GRFacebookShare::shared().isUnderWay());
}

TEST_F(FacebookShareTest, AFailedShareShowsTheFacebookErrorAlertAndEnds)
{
    // The next feed request fails with an empty, dropped reply.
    pages.failNext(FakeFacebookPages::FeedPath, testsupport::FakeReply::text("").dropped());
    GRThirdShareService::shareThirdService().itemManagerDidTapType(GRShareTypeFacebook);
    QPointer<FBStreamDialog> dialog = manager().streamDialog();
    // A failed request closes the dialog by itself, with no click.
    ASSERT_TRUE(closed(dialog));
    ASSERT_EQ(errorAlerts.shown.size(), 1);
    // The error alert starts with the localized "Facebook Request Failed" and a colon. The rest is
    // not checked.
    EXPECT_TRUE(errorAlerts.shown[0].startsWith(shareText("Facebook Request Failed") + ": "));
    EXPECT_FALSE(GRFacebookShare::shared().isUnderWay());
}

TEST_F(FacebookShareTest, ASwitchOfReaderAccountSharesAsTheNewAccountsFacebookUser)
{
    GRSharingServices::followReaderAccount(); // as at start-up
    const QString second = QStringLiteral("second@example.com");
    const QString third = QStringLiteral("third@example.com");
    testsupport::openTestAccount(second, "secret");
    // These sign-in values belong to the second account: uid one past the fake user, with key
    // "key-2".
    settings().setValue(qint64(testsupport::FakeFacebook::Uid + 1), FBSession::UserIdKey);
    settings().setValue(QStringLiteral("key-2"), FBSession::SessionKeyKey);
    settings().setValue(QStringLiteral("secret-2"), FBSession::SessionSecretKey);
    settings().setCurrentAccountEmail(QString(Email));
    // Opens a share, cancels it, and returns the session key of the last feed request, or "(no
    // dialog)" when no publish page came up.
    const auto sharedSessionKey = [this] {
        GRThirdShareService::shareThirdService().itemManagerDidTapType(GRShareTypeFacebook);
        QPointer<FBStreamDialog> dialog = openedDialog();
        if (!dialog)
            return QStringLiteral("(no dialog)");
        dialog->cancel();
        closed(dialog);
        return pages.last(FakeFacebookPages::FeedPath).value("session_key");
    };
    EXPECT_EQ(sharedSessionKey(), "key-1");

    settings().setCurrentAccountEmail(second);
    EXPECT_EQ(sharedSessionKey(), "key-2");
    // After the switch, the manager's session takes the second account's user id, not just its
    // key.
    EXPECT_EQ(manager().fbSession()->uid(), testsupport::FakeFacebook::Uid + 1);

    // An account without a Facebook sign-in has no session at all.
    testsupport::openTestAccount(third, "secret");
    // Opening an account with no stored sign-in leaves the manager with no connected session.
    EXPECT_FALSE(manager().fbSession()->isConnected());

    settings().setCurrentAccountEmail(QString(Email));
    EXPECT_EQ(sharedSessionKey(), "key-1");
    // Removes both extra accounts so later tests see only the usual one.
    for (const QString &email : {second, third})
        settings().removeAccountByEmail(email);
}

TEST_F(FacebookShareTest, TheFeedbackPaneRecommendsTheApplicationWithItsLogo)
{
    GRThirdShareService &dispatcher = GRThirdShareService::shareThirdService();
    ASSERT_TRUE(dispatcher.feedbackViewControllerOffersAction(GRiPadShareFeedbackViewControllerDelegate::Facebook));
    dispatcher.feedbackViewControllerSwitchType(nullptr, GRiPadShareFeedbackViewControllerDelegate::Facebook);
    QPointer<FBStreamDialog> dialog = openedDialog();
    ASSERT_TRUE(dialog);
    const testsupport::Fields sent = pages.last(FakeFacebookPages::FeedPath);
    // The feedback post has no message, even when a default comment could be stored.
    EXPECT_FALSE(sent.contains("message"));
    const QVariantMap posted = JTJsonParser().objectWithString(sent.value("attachment")).toMap();
    // No title: the other members are still there.
    EXPECT_FALSE(posted.contains("name"));
    EXPECT_EQ(posted.value("href"), GRConfiguration::applicationiTunesURL());
    EXPECT_EQ(posted.value("description"), shareText("love rss ipad"));
    // The logo is the `src` of the first media entry.
    EXPECT_EQ(posted.value("media").toList().value(0).toMap().value("src"), GRFacebookShare::LogoLink);
    dialog->cancel();
    ASSERT_TRUE(closed(dialog));
}

} // namespace
