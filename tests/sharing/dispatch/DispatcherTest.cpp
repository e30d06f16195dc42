/*
 * Checks that the shared share dispatcher sends each share type number to its screen, system
 * service or network save, and that failures end in the right alert, form or progress overlay.
 * Every test works on the one instance from `shareThirdService`, so the item, the link and any
 * stored settings outlive each call. The recording opener, pasteboard and mail transport fields,
 * plus the `alerts` and `progress` records, show what each share reached. Table-driven tests run a
 * case's setup, tap the type, check the result, then put the shared state back before the next
 * case.
 */
#include "sharing/dispatch/GRThirdShareService.h"
#include "sharing/GRSharingServices.h"
#include "platform/system/Device.h"
#include "sharing/instapaper/GRIpadInstapaperViewController.h"
#include "sharing/mail/GRIpadRotatableMailController.h"
#include "sharing/notes/ENApplicationBridge.h"
#include "sharing/pinboard/GRiPadPinboardViewController.h"
#include "sharing/readitlater/GRIpadReadItLaterAccountViewController.h"
#include "sharing/twitter/GRIpadTwitterSendViewController.h"
#include "sharing/twitter/GRTwitterAccount.h"
#include "sharing/twitter/GRTwitterSendViewController.h"
#include "sharing/twitter/GRiPadTwitterLoginViewController.h"
#include "sharing/weibo/GRSinaWeiBoAuthStore.h"
#include "sharing/weibo/GRiPadSinaWeiBoSendViewController.h"
#include "sharing/weibo/OAuthEngine.h"
#include "sharing/twitter/OWXauth.h"
#include "sharing/SharingScreenTest.h"
#include "support/QtPrinters.h"
#include "support/RecordingMailTransport.h"
#include "support/RecordingPasteboard.h"
#include "support/RecordingUrlOpener.h"

using testsupport::FakeReply;

namespace {

// Fixture that gives the dispatcher one known item before each test. The title's ampersand and the
// HTML summary let tests check where text passes through unescaped, for example the mail subject
// and the pinboard description.
class DispatcherTest : public SharingScreenTest {
protected:
    void SetUp() override
    {
        SharingScreenTest::SetUp();
        GRShareContent item;
        item.title = "Fish & Chips";
        item.link = "https://example.org/post?id=1";
        item.summary = "<p>Summary</p>";
        // `pureSummary` is the text the instapaper form shows as its selection, while the HTML
        // `summary` goes into the mail body.
        item.pureSummary = "Summary";
        item.sourceTitle = "Example Feed";
        dispatcher().setItem(item);
    }
    // This is always the same process-wide instance, so a `setLink` or `setItem` made in one case
    // stays in effect until something resets it.
    static GRThirdShareService &dispatcher() { return GRThirdShareService::shareThirdService(); }

    // `opened` collects every URL the dispatcher asked to open. `schemes` lists the schemes
    // treated as openable: the note case only reaches the note application after it adds "en".
    testsupport::RecordingUrlOpener opener;
    testsupport::RecordingPasteboard pasteboard;
    // When `canSend` is false, the mail row shows the "No Mail Accounts" alert instead of a
    // composer. The loop sets it back to true after each case.
    testsupport::RecordingMailTransport mail;
};

} // namespace

TEST_F(DispatcherTest, EachShareTypeReachesItsTarget)
{
    // `setUp` runs just before the tap and `reached` runs just after it. `reached` must read only
    // state that the tap has already settled on.
    struct Case {
        const char *name;
        int type;
        std::function<void()> setUp;
        std::function<bool()> reached;
    };
    const Case cases[] = {
        {"mail opens the composer with the item", 1, [] {},
         [this] {
             // The composer is `main`'s modal controller. The subject is the raw title with its
             // ampersand, and the body carries the HTML summary as HTML.
             auto *composer = qobject_cast<GRIpadRotatableMailController *>(main->modalViewController());
             return composer && composer->message().subject == "Fish & Chips"
                 && composer->message().body.contains("<p>Summary</p>") && composer->message().bodyIsHTML;
         }},
        {"mail without a mail program", 1, [this] { mail.canSend = false; },
         [this] { return !main->modalViewController() && alertTitles() == QStringList("No Mail Accounts"); }},
        {"the browser gets the link", 7, [] {},
         [this] { return opener.opened == QList<QUrl>{QUrl("https://example.org/post?id=1")}; }},
        {"the browser never gets another scheme", 7, [] { dispatcher().setLink("javascript:alert(1)"); },
         [this] { return opener.opened.isEmpty(); }},
        {"the pasteboard gets the link", 8, [] {},
         [] { return sys::Pasteboard::generalPasteboard().string() == "https://example.org/post?id=1"; }},
        {"the note application gets the note", 11, [this] { opener.schemes << "en"; },
         [this] {
             // The note goes onto the general pasteboard under the bridge's own type, and exactly
             // one URL, in the "en" scheme, is opened to hand it over.
             return !sys::Pasteboard::generalPasteboard().dataForPasteboardType(ENApplicationBridge::PasteboardType).isEmpty()
                 && opener.opened.size() == 1 && opener.opened.first().scheme() == "en";
         }},
        {"without it, the download alert", 11, [] {},
         [this] { return alertTitles() == QStringList("Get Evernote") && pasteboard.writes == 0; }},
        {"pinboard without an account opens its form", 12, [] {},
         [this] {
             // With no stored pinboard pair, the form opens carrying the item's link and title and
             // with its share option set.
             auto *form = sheet<GRiPadPinboardViewController>();
             return form && form->url() == "https://example.org/post?id=1" && form->description() == "Fish & Chips"
                 && form->isShare();
         }},
        {"instapaper without an account opens its form", 5, [] {},
         [this] {
             auto *form = sheet<GRIpadInstapaperViewController>();
             // The selection is `pureSummary`, not the HTML summary.
             return form && form->tokenURL() == "https://example.org/post?id=1" && form->tokenTitle() == "Fish & Chips"
                 && form->tokenSelection() == "Summary";
         }},
        {"read it later without an account opens its form", 4, [] {},
         [this] {
             auto *form = sheet<GRIpadReadItLaterAccountViewController>();
             return form && form->tokenURL() == "https://example.org/post?id=1" && form->tokenTitle() == "Fish & Chips";
         }},
        {"twitter without a sign-in opens the sign-in form", 2, [] {},
         [this] {
             auto *form = sheet<GRiPadTwitterLoginViewController>();
             return form && form->itemLink() == "https://example.org/post?id=1" && form->itemTitle() == "Fish & Chips";
         }},
        {"twitter with a user name but no token for it opens the sign-in form", 2,
         [] { settings().setValue(QString("reader"), GRTwitterAccount::UsernameKey); },
         [this] { return sheet<GRiPadTwitterLoginViewController>() != nullptr; }},
        {"twitter signed in opens the composer", 2,
         [] {
             // Short links are off, so the composer's link must equal the item link exactly.
             settings().setBool(false, GRIpadTwitterSendViewController::ShortLinkOnKey);
             // The token is saved for "reader", the user name the previous case stored. The case
             // works only in this order.
             OWXauth::saveToken(OAToken("key", "secret"), "reader");
         },
         [this] {
             auto *composer = sheet<GRIpadTwitterSendViewController>();
             const bool reached = composer && composer->itemLink() == "https://example.org/post?id=1"
                 && composer->itemTitle() == "Fish & Chips";
             // The token is removed inside `reached` before the result is returned, so later tests
             // start signed out whatever the checks found.
             OWXauth::removeAccessToken("reader");
             return reached;
         }},
        {"the text converters are the presenter's", 9, [] {},
         [this] { return !main->modalViewController() && opener.opened.isEmpty(); }},
    };
    // Settings are not reset between cases, but the modal, alerts, opener, mail and pasteboard
    // records are, along with the link.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        dispatcher().itemManagerDidTapType(c.type);
        EXPECT_TRUE(c.reached());

        // Dismissing without animation closes the modal at once, so the next case starts with no
        // modal.
        if (main->modalViewController())
            main->dismissModalViewControllerAnimated(false);
        alerts.shown.clear();
        opener.opened.clear();
        opener.schemes.clear();
        mail.canSend = true;
        pasteboard.writes = 0;
        // Puts back the link that the non-web-scheme case replaced.
        dispatcher().setLink("https://example.org/post?id=1");
    }
}

TEST_F(DispatcherTest, StoredAccountsSendAtOnceAndTheOverlayTellsTheResult)
{
    struct Case {
        const char *name;
        int type;
        std::function<void()> setUp;
        // The two progress overlay calls expected, in order: a start with its two captions, then a
        // finish with yes or no.
        QStringList overlay;
        bool opensForm;
    };
    // Only a refusal of the stored credentials reopens the form. A success ends with "finish yes"
    // and no screen.
    const Case cases[] = {
        {"pinboard saved", 12, [this] { pinboard.setReply(FakeReply::text("<result code=\"done\" />")); },
         {"start Saving for Later|Saved", "finish yes"}, false},
        {"pinboard refused opens the form again", 12,
         [this] { pinboard.setReply(FakeReply::text("<result code=\"something went wrong\" />")); },
         {"start Saving for Later|Saved", "finish no"}, true},
        {"instapaper added", 5, [this] { instapaper.setAddReply(FakeReply::status(201)); },
         {"start Saving for Later|Saved", "finish yes"}, false},
        {"instapaper refused opens the form again", 5, [this] { instapaper.setAddReply(FakeReply::status(403)); },
         {"start Saving for Later|Saved", "finish no"}, true},
        {"read it later saved", 4, [] {}, {"start Saving for Later|Sent", "finish yes"}, false},
        {"read it later refusing the stored pair opens the form again", 4,
         [] { settings().setValue(QString("changed"), GRReadItLaterAccount::PasswordKey); },
         {"start Saving for Later|Sent", "finish no"}, true},
    };
    // All three services get stored pairs before the loop. Instapaper's empty password still
    // counts as stored, since its cases send at once.
    settings().setValue(QString("later"), GRReadItLaterAccount::UsernameKey);
    settings().setValue(QString("p&ss"), GRReadItLaterAccount::PasswordKey);
    settings().setValue(QString("pin"), PinBoardAccount::UsernameKey);
    settings().setValue(QString("board"), PinBoardAccount::PasswordKey);
    settings().setValue(QString("paper"), GRInstapaperAccount::UsernameKey);
    settings().setValue(QString(""), GRInstapaperAccount::PasswordKey);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        // Cleared after `setUp`, so only the calls caused by this tap are counted.
        progress.calls.clear();
        dispatcher().itemManagerDidTapType(c.type);
        // Checked straight after the tap: a stored account sends in the background first.
        EXPECT_EQ(main->modalViewController(), nullptr) << "a stored account sends without a screen";
        // The send is asynchronous. The wait allows up to 10 s for the overlay's start and finish.
        ASSERT_TRUE(QTest::qWaitFor([this] { return progress.calls.size() == 2; }, 10000));
        EXPECT_EQ(progress.calls, c.overlay);
        // A refused pair reopens the form only after the finish, so the check waits up to 2 s for
        // the form to appear or stay absent.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (main->modalViewController() != nullptr) == c.opensForm; }, 2000));
        if (main->modalViewController())
            main->dismissModalViewControllerAnimated(false);
    }
    // Checked once for all six cases: no refusal shows an alert.
    EXPECT_TRUE(alerts.shown.isEmpty()) << "refused credentials open the form instead of an alert";
    // Only one read-it-later add is recorded, though two read-it-later cases ran. The add sent
    // with the changed password does not appear among them.
    ASSERT_EQ(readItLater.adds().size(), 1);
    EXPECT_EQ(readItLater.adds().first().value("url"), "https://example.org/post?id=1");
    EXPECT_EQ(readItLater.adds().first().value("title"), "Fish & Chips");
    // The pinboard server's last query is decoded into pairs so the title and link can be compared
    // unescaped.
    const auto sent = testsupport::decodedPairs(pinboard.server.lastRequest().query);
    EXPECT_EQ(sent.value("description"), "Fish & Chips");
    EXPECT_EQ(sent.value("url"), "https://example.org/post?id=1");
}

TEST_F(DispatcherTest, APinboardSaveUnderWayWhenTheReaderAccountChangesStoresNothingAnywhere)
{
    // Makes the sharing services follow the current reader account, so switching accounts takes
    // effect mid-save.
    GRSharingServices::followReaderAccount(); // as at start-up
    const QString other = QStringLiteral("other@example.com");
    addOtherAccount(other);
    settings().setValue(QString("pin"), PinBoardAccount::UsernameKey);
    settings().setValue(QString("board"), PinBoardAccount::PasswordKey);
    pinboard.setReply(FakeReply::text("<result code=\"done\" />"));
    dispatcher().itemManagerDidTapType(12);
    // The switch happens straight after the tap, while the pinboard save is still under way.
    settings().setCurrentAccountEmail(other);
    ASSERT_TRUE(QTest::qWaitFor([this] { return progress.calls.size() == 2; }, 10000));
    // The save ends as failed even though the server answered "done", because the account that
    // asked is no longer current.
    EXPECT_EQ(progress.calls, QStringList({"start Saving for Later|Saved", "finish no"}));
    EXPECT_EQ(main->modalViewController(), nullptr) << "no form for the account that did not ask";
    EXPECT_TRUE(alerts.shown.isEmpty());
    // Neither the new account nor the old one gains or loses the pinboard pair: the other stays
    // empty, the first keeps "pin".
    EXPECT_EQ(storedIn(other, PinBoardAccount::UsernameKey), "");
    EXPECT_EQ(storedIn(other, PinBoardAccount::PasswordKey), "");
    EXPECT_EQ(storedIn(QString(Email), PinBoardAccount::UsernameKey), "pin");
    // Switches back and removes the added account so later tests start on the usual account.
    settings().setCurrentAccountEmail(QString(Email));
    settings().removeAccountByEmail(other);
}

TEST_F(DispatcherTest, WithoutNetworkTheFailedAlertShows)
{
    // Calls the failure callback directly, with no tap first, so the overlay gets only the finish.
    dispatcher().pinboardAccountDidFailLoginWithError(&PinBoardAccount::sharedPinBoardAccount(),
                                                      foundation::Error("net", foundation::Error::NotConnectedToInternet,
                                                                        "The Internet connection appears to be offline."));
    EXPECT_EQ(progress.calls, QStringList("finish no"));
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first()->title(), "Failed");
    // The alert text is the error's own message.
    EXPECT_EQ(alerts.shown.first()->message(), "The Internet connection appears to be offline.");
    EXPECT_EQ(main->modalViewController(), nullptr);
}

// For read-it-later failures, only HTTP 401 opens the form. Being offline shows "Failed". A 503
// shows neither an alert nor a form.
TEST_F(DispatcherTest, AFailedReadItLaterSaveOpensTheFormOnlyForRefusedCredentials)
{
    struct Case {
        const char *name;
        foundation::Error error;
        QStringList alerts;
        bool opensForm;
    };
    const Case cases[] = {
        {"offline", foundation::Error("net", foundation::Error::NotConnectedToInternet, "The Internet connection appears to be offline."),
         {"Failed"}, false},
        {"refused credentials", foundation::Error("http", 401, "401 Unauthorized"), {}, true},
        {"server down", foundation::Error("http", 503, "down"), {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case because each failure's alerts are compared in full.
        alerts.shown.clear();
        dispatcher().readItLaterAccountDidFailSendUrl(&GRReadItLaterAccount::sharedReadItLaterAccount(), c.error);
        EXPECT_EQ(alertTitles(), c.alerts);
        auto *form = sheet<GRIpadReadItLaterAccountViewController>();
        EXPECT_EQ(form != nullptr, c.opensForm);
        if (form) {
            // A reopened form carries the item link again.
            EXPECT_EQ(form->tokenURL(), "https://example.org/post?id=1");
        }
        if (main->modalViewController())
            main->dismissModalViewControllerAnimated(false);
    }
}

// The default recipients come from numbered "GREmailAccount" settings, and only while
// "isEmailToAddressOn" is true. The empty third entry and the unset numbers are left out, so the
// list is the second address, then the fifth.
TEST_F(DispatcherTest, TheItemMailCarriesTheDefaultRecipientsWhenSwitchedOn)
{
    settings().setBool(true, "isEmailToAddressOn");
    settings().setValue(QString("two@example.org"), "GREmailAccount2");
    settings().setValue(QString(""), "GREmailAccount3");
    settings().setValue(QString("five@example.org"), "GREmailAccount5");
    dispatcher().itemManagerDidTapType(1);
    auto *composer = qobject_cast<GRIpadRotatableMailController *>(main->modalViewController());
    ASSERT_NE(composer, nullptr);
    // Sending goes through the recording transport, which is how the recipients can be read back.
    composer->send();
    ASSERT_EQ(mail.sent.size(), 1);
    EXPECT_EQ(mail.sent[0].toRecipients, QStringList({"two@example.org", "five@example.org"}));
    EXPECT_EQ(mail.sent[0].subject, "Fish & Chips");
    EXPECT_TRUE(QTest::qWaitFor([this] { return main->modalViewController() == nullptr; }, 2000))
        << "the composer closes once the mail went";

    // With the switch off, the stored addresses are still there, but the composer gets no
    // recipients.
    settings().setBool(false, "isEmailToAddressOn");
    dispatcher().itemManagerDidTapType(1);
    composer = qobject_cast<GRIpadRotatableMailController *>(main->modalViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(composer->message().toRecipients.isEmpty());
}

TEST_F(DispatcherTest, TheFeedbackMailsGoToAFriendAndToSupport)
{
    settings().setBool(true, "isEmailToAddressOn");
    // Tell-a-friend takes its recipient from entry 0.
    settings().setValue(QString("friend@example.org"), "GREmailAccount0");
    // Each feedback action passes a null controller. Its mail and share paths do not need one.
    dispatcher().feedbackViewControllerSwitchType(nullptr, GRiPadShareFeedbackViewControllerDelegate::TellAFriend);
    auto *composer = qobject_cast<GRIpadRotatableMailController *>(main->modalViewController());
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->message().toRecipients, QStringList("friend@example.org"));
    EXPECT_TRUE(composer->message().body.contains(GRConfiguration::applicationiTunesURL()));
    main->dismissModalViewControllerAnimated(false);

    dispatcher().feedbackViewControllerSwitchType(nullptr, GRiPadShareFeedbackViewControllerDelegate::Support);
    composer = qobject_cast<GRIpadRotatableMailController *>(main->modalViewController());
    ASSERT_NE(composer, nullptr);
    // Support mail goes only to the support address, not to the stored recipients, and is plain
    // text.
    EXPECT_EQ(composer->message().toRecipients, QStringList("support@quillfeed.com"))
        << "the support address replaces the default recipients";
    EXPECT_FALSE(composer->message().bodyIsHTML);
    main->dismissModalViewControllerAnimated(false);

    // Review opens the store URL and no screen.
    dispatcher().feedbackViewControllerSwitchType(nullptr, GRiPadShareFeedbackViewControllerDelegate::Review);
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(GRConfiguration::applicationiTunesURL())});
    // An action number the switch does not handle opens nothing: the opener still has only the one
    // URL from Review.
    dispatcher().feedbackViewControllerSwitchType(nullptr, 7);
    EXPECT_EQ(main->modalViewController(), nullptr);
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(DispatcherTest, TheFeedbackTweetOpensTheTwitterScreensInFeedbackMode)
{
    settings().setBool(false, GRIpadTwitterSendViewController::ShortLinkOnKey);
    // A user name with no token, so the feedback tweet must sign in first.
    settings().setValue(QString("reader"), GRTwitterAccount::UsernameKey);
    EXPECT_TRUE(dispatcher().feedbackViewControllerOffersAction(GRiPadShareFeedbackViewControllerDelegate::Twitter));
    dispatcher().feedbackViewControllerSwitchType(nullptr, GRiPadShareFeedbackViewControllerDelegate::Twitter);
    auto *login = sheet<GRiPadTwitterLoginViewController>();
    ASSERT_NE(login, nullptr) << "a user name without a token signs in first";
    // In feedback mode, both screens carry the configured short link instead of the item link.
    EXPECT_TRUE(login->isFeedback());
    EXPECT_EQ(login->itemLink(), GRConfiguration::applicationBitlyUrl());
    main->dismissModalViewControllerAnimated(false);

    OWXauth::saveToken(OAToken("key", "secret"), "reader");
    dispatcher().feedbackViewControllerSwitchType(nullptr, GRiPadShareFeedbackViewControllerDelegate::Twitter);
    auto *composer = sheet<GRIpadTwitterSendViewController>();
    ASSERT_NE(composer, nullptr);
    EXPECT_TRUE(composer->isFeedback());
    // The feedback composer shows a fixed sentence, not the item's title.
    EXPECT_EQ(composer->itemTitle(), "I love reading my feeds with Quillfeed HD.");
    EXPECT_EQ(composer->itemLink(), GRConfiguration::applicationBitlyUrl());
    // Removes the token so later tests start signed out.
    OWXauth::removeAccessToken("reader");
}

TEST_F(DispatcherTest, OffTheTabletTheFeedbackTweetOpensThePhoneComposerWithTheStoreLink)
{
    // The phone idiom is set back to pad straight after the call, before any assertion, so a
    // failure cannot leave later tests on the phone layout.
    sys::Device::currentDevice().setUserInterfaceIdiom(sys::UserInterfaceIdiom::Phone);
    dispatcher().feedbackViewControllerSwitchType(nullptr, GRiPadShareFeedbackViewControllerDelegate::Twitter);
    sys::Device::currentDevice().setUserInterfaceIdiom(sys::UserInterfaceIdiom::Pad);
    auto *composer = sheet<GRTwitterSendViewController>();
    ASSERT_NE(composer, nullptr) << "it signs in on its own account form";
    EXPECT_EQ(composer->itemTitle(), "I love reading my feeds with Quillfeed HD.");
    // On the phone, the composer links to the store URL, not to the short link used on the tablet.
    EXPECT_EQ(composer->itemLink(), GRConfiguration::applicationiTunesURL());
}

TEST_F(DispatcherTest, TheDownloadAlertOpensTheNoteApplicationsPage)
{
    dispatcher().itemManagerDidTapType(11);
    ASSERT_EQ(alerts.shown.size(), 1);
    // Button 0 is Cancel: nothing opens, and the download URL stays set for a later Download.
    alerts.clickButton(0);
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(dispatcher().evernoteDownloadURL().isValid()) << "Cancel keeps the page for the next Download";

    dispatcher().itemManagerDidTapType(11);
    // Button 1 opens the store page for the note application and then clears the download URL.
    alerts.clickButton(1);
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl(Endpoints::sharedInstance().baseURL(GRShareEndpoints::NoteApplicationStore))});
    EXPECT_FALSE(dispatcher().evernoteDownloadURL().isValid());
}

TEST_F(DispatcherTest, OverASheetAlreadyUpTheFormOpensOnThatSheet)
{
    // A form sheet is already up on `main`, as a settings screen would be.
    auto *settingsSheet = new ui::ViewController;
    settingsSheet->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    main->presentModalViewController(settingsSheet, false);
    dispatcher().itemManagerDidTapType(12);
    // The pinboard form does not replace the sheet. It goes into a navigation controller presented
    // on top of the sheet.
    EXPECT_EQ(main->modalViewController(), settingsSheet);
    auto *navigation = qobject_cast<ui::NavigationController *>(settingsSheet->modalViewController());
    ASSERT_NE(navigation, nullptr);
    EXPECT_NE(qobject_cast<GRiPadPinboardViewController *>(navigation->viewControllers().value(0)), nullptr);
    // Dismissing from the sheet takes down only the pinboard form above it.
    settingsSheet->dismissModalViewControllerAnimated(false);
}

TEST_F(DispatcherTest, SinaWeiboOpensItsComposerWithTheItemAndItsFirstPictureUnder5MiB)
{
    // A stored token: the composer needs no PIN screen, so nothing goes out.
    GRSinaWeiBoAuthStore::sharedInstance().storeCachedOAuthDataForUsername("oauth_token=a&oauth_token_secret=b", "1");
    // The lambda builds a picture reference. When `size` is zero or more, it also writes a file of
    // that many bytes, each the file name's first letter, at the account's downloaded-image path.
    // A size of -1 leaves no file on disk.
    GRAccount *account = GRAccount::currentAccount();
    const auto picture = [account](const QString &file, qsizetype size) {
        GRPictureRef ref = GRPicture::picture();
        ref->file = file;
        if (size >= 0) {
            QFile stored(account->pathForDownloadedImage(file));
            EXPECT_TRUE(QDir().mkpath(QFileInfo(stored).path()) && stored.open(QIODevice::WriteOnly));
            stored.write(QByteArray(size, file.at(0).toLatin1()));
        }
        return ref;
    };
    GRShareContent item;
    item.title = "Fish & Chips";
    item.link = "https://example.org/post?id=1";
    // Candidates in order: a picture with no file, one whose file is missing, one of exactly 5
    // MiB, a 10-byte one and a 20-byte one. The composer must take the 10-byte picture, so exactly
    // 5 MiB is too big and the search stops at the first fit.
    item.pictures = {GRPicture::picture(), picture("lost.jpg", -1), picture("big.jpg", 5 * 1024 * 1024),
                     picture("small.jpg", 10), picture("later.jpg", 20)};
    dispatcher().setItem(item);
    dispatcher().itemManagerDidTapType(13);
    auto *composer = sheet<GRiPadSinaWeiBoSendViewController>();
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->itemTitle(), "Fish & Chips");
    EXPECT_EQ(composer->itemLink(), "https://example.org/post?id=1");
    // Ten bytes of 's' are the contents written for "small.jpg".
    EXPECT_EQ(composer->cachedPicture(), QByteArray(10, 's'));
    EXPECT_TRUE(GRThirdShareService::handlesShareType(13)) << "the row is in the share list";
    main->dismissModalViewControllerAnimated(false);
    // Clears the current OAuth engine and the stored token so later tests need a sign-in again.
    OAuthEngine::setCurrentOAuthEngine(nullptr);
    GRSinaWeiBoAuthStore::removeStoredData();
}
