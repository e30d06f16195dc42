/*
 * Routes the current share item to the service the user picked. itemManagerDidTapType switches on
 * the share type. It either sends through that service's shared account client when credentials
 * are stored, or opens the service's form or composer as a sheet. The clients report failures back
 * through the delegate methods here, which show an alert when offline and otherwise reopen the
 * form so the user can sign in again. Every branch reads the item from m_item, so setItem or the
 * field setters must run before a tap. The feedback pane's actions reuse the same mail and Twitter
 * builders.
 */
#include "sharing/dispatch/GRThirdShareService.h"

#include "appearance/bars/GRNavigationBarConfiguration.h"
#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"
#include "platform/system/Device.h"
#include "platform/system/Pasteboard.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareProgress.h"
#include "sharing/common/GRShareSheets.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/delicious/GRDeliciousAccount.h"
#include "sharing/delicious/GRIpadDeliciousAccountViewController.h"
#include "sharing/dispatch/GRFacebookShare.h"
#include "sharing/dispatch/GRShareTexts.h"
#include "sharing/dispatch/GRShareType.h"
#include "sharing/instapaper/GRInstapaperAccount.h"
#include "sharing/instapaper/GRIpadInstapaperViewController.h"
#include "sharing/mail/GRIpadRotatableMailController.h"
#include "sharing/notes/ENApplicationBridge.h"
#include "sharing/notes/ENNewNoteRequest.h"
#include "sharing/pinboard/GRiPadPinboardViewController.h"
#include "sharing/pinboard/PinBoardAccount.h"
#include "sharing/readitlater/GRIpadReadItLaterAccountViewController.h"
#include "sharing/readitlater/GRReadItLaterAccount.h"
#include "sharing/weibo/GRiPadSinaWeiBoSendViewController.h"
#include "sharing/zootool/GRIpadZootoolViewController.h"
#include "sharing/zootool/GRZootoolAccount.h"
#include "sharing/twitter/GRIpadTwitterSendViewController.h"
#include "sharing/twitter/GRTwitterAccount.h"
#include "sharing/twitter/GRTwitterSendViewController.h"
#include "sharing/twitter/GRiPadTwitterLoginViewController.h"
#include "sharing/twitter/OWXauth.h"

namespace {

// Swaps the navigation bar background for the theme image picked by the member pointer, the
// service bar image by default, before a sheet is opened.
void useServiceBar(ui::Image (GRThemeManager::*image)() const = &GRThemeManager::serviceNavigationBarImage)
{
    GRNavigationBarConfiguration::sharedInstance().setNbBGImage((GRThemeManager::sharedInstance().*image)());
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

GRThirdShareService &GRThirdShareService::shareThirdService()
{
    // Created on first call and never deleted, so the one instance lasts as long as the program.
    static GRThirdShareService *service = new GRThirdShareService;
    return *service;
}

bool GRThirdShareService::handlesShareType(int type)
{
    switch (type) {
    case GRShareTypeEmail:
    case GRShareTypeFacebook:
    case GRShareTypeTwitter:
    case GRShareTypeReadItLater:
    case GRShareTypeInstapaper:
    case GRShareTypeDelicious:
    case GRShareTypeSafari:
    case GRShareTypeCopyLink:
    case GRShareTypeEvernote:
    case GRShareTypePinboard:
    case GRShareTypeSinaMiniBlog:
    case GRShareTypeZootool:
        return true;
    // GRShareTypeGMobilizer and GRShareTypeIMobilizer land here, and itemManagerDidTapType has no
    // branch for them either.
    default:
        return false;
    }
}

void GRThirdShareService::itemManagerDidTapType(int type)
{
    // Set before dispatch so every sheet opened below starts with the service bar.
    useServiceBar();
    switch (type) {
    case GRShareTypeEmail:
        sendMail();
        break;
    case GRShareTypeFacebook:
        // The returned flag is dropped: a refusal has already shown its own alert inside
        // GRFacebookShare.
        GRFacebookShare::shared().shareItem(m_item.title, m_item.summary, m_item.link);
        break;
    case GRShareTypeTwitter:
        sendToTwitter();
        break;
    case GRShareTypeReadItLater:
        sendToReadItLater();
        break;
    case GRShareTypeInstapaper:
        sendToInstapaper();
        break;
    case GRShareTypeDelicious:
        sendToDelicious();
        break;
    case GRShareTypeSafari:
        openInBrowser();
        break;
    case GRShareTypeCopyLink:
        // The link goes to the general pasteboard as UTF-8 bytes under the plain-text type.
        sys::Pasteboard::generalPasteboard().setDataForPasteboardType(m_item.link.toUtf8(),
                                                                     QString::fromLatin1(sys::Pasteboard::PlainTextType));
        break;
    case GRShareTypeEvernote:
        sendToEvernote();
        break;
    case GRShareTypePinboard:
        sendToPinboard();
        break;
    case GRShareTypeZootool:
        sendToZootool();
        break;
    case GRShareTypeSinaMiniBlog:
        sendToSinaWeibo();
        break;
    default:
        break;
    }
}

// Mail

GRIpadRotatableMailController *GRThirdShareService::makeMailComposer()
{
    if (!ui::MailComposeViewController::canSendMail()) {
        GRShareAlerts::show(shareText("no mail accounts", "No Mail Accounts"),
                            shareText("no mail message", "Please set up a mail program to send mail."));
        return nullptr;
    }
    // The composer gets this object as its delegate so mailComposeControllerDidFinishWithResult
    // can dismiss it; callers hand it to presentController.
    auto *composer = new GRIpadRotatableMailController;
    composer->setMailComposeDelegate(this);
    return composer;
}

void GRThirdShareService::sendMail()
{
    GRIpadRotatableMailController *composer = makeMailComposer();
    if (!composer)
        return;
    composer->setSubject(m_item.title);
    // true marks the body as HTML; itemMailBody has already wrapped it in the promotion signature.
    composer->setMessageBody(GRShareTexts::itemMailBody(m_item), true);
    GRShareSheets::presentController(composer);
}

void GRThirdShareService::mailComposeControllerDidFinishWithResult(ui::MailComposeViewController *composer,
                                                                   ui::MailComposeResult result,
                                                                   const foundation::Error &error)
{
    // Dismissed for every result; only a failure adds an alert with the error's description, and
    // any other result ends silently.
    composer->dismissModalViewControllerAnimated(true);
    if (result == ui::MailComposeResult::Failed)
        GRShareAlerts::showFailed(error.description());
}

// Read later and bookmarks

void GRThirdShareService::sendToInstapaper()
{
    GRInstapaperAccount &account = GRInstapaperAccount::sharedInstapaperAccount();
    // The delegate is set before any send so a login failure from this call reaches
    // accountDidFailLoginWithError.
    account.setDelegate(this);
    // Only the user name is tested here; an empty one opens the form instead.
    if (!account.username().isEmpty()) {
        account.addURL(m_item.link, m_item.title, m_item.pureSummary);
        return;
    }
    openInstapaperForm();
}

void GRThirdShareService::openInstapaperForm()
{
    auto *form = new GRIpadInstapaperViewController;
    form->setTokenURL(m_item.link);
    form->setTokenTitle(m_item.title);
    // A null plain summary becomes an empty string before it reaches the form.
    form->setTokenSelection(m_item.pureSummary.isNull() ? QStringLiteral("") : m_item.pureSummary);
    GRShareSheets::presentSheet(form);
}

void GRThirdShareService::accountDidFailLoginWithError(GRInstapaperAccount *, const foundation::Error &error)
{
    // Offline gives an alert, 403 restores the service bar and reopens the sign-in form, and any
    // other code is ignored.
    if (error.code() == foundation::Error::NotConnectedToInternet) {
        GRShareAlerts::showFailed(error.description());
    } else if (error.code() == 403) {
        useServiceBar();
        openInstapaperForm();
    }
}

void GRThirdShareService::sendToTwitter()
{
    GRShareSheets::presentSheet(makeTwitterScreen(m_item.title, m_item.link, false));
}

ui::ViewController *GRThirdShareService::makeTwitterScreen(const QString &title, const QString &link, bool feedback)
{
    // The generic lambda keeps each screen's concrete type, so the same three setters run on
    // either controller class.
    const auto withItem = [&](auto *screen) {
        screen->setItemTitle(title);
        screen->setItemLink(link);
        screen->setIsFeedback(feedback);
        return screen;
    };
    const QString username = GRTwitterAccount::sharedTwitterAccount().username();
    // Both tests must pass: a user name without a valid access token still gets the sign-in form.
    if (!username.isEmpty() && OWXauth::isAccessTokenOk(username))
        return withItem(new GRIpadTwitterSendViewController);
    return withItem(new GRiPadTwitterLoginViewController);
}

void GRThirdShareService::sendToReadItLater()
{
    GRReadItLaterAccount &account = GRReadItLaterAccount::sharedReadItLaterAccount();
    account.setDelegate(this);
    if (!account.username().isEmpty()) {
        // Only link and title are sent here, with no summary.
        account.addURL(m_item.link, m_item.title);
        return;
    }
    openReadItLaterForm();
}

void GRThirdShareService::openReadItLaterForm()
{
    auto *form = new GRIpadReadItLaterAccountViewController;
    form->setTokenURL(m_item.link);
    form->setTokenTitle(m_item.title);
    GRShareSheets::presentSheet(form);
}

void GRThirdShareService::readItLaterAccountDidFailSendUrl(GRReadItLaterAccount *, const foundation::Error &error)
{
    // Same handling as Instapaper, except that the sign-in form reopens on 401 instead of 403.
    if (error.code() == foundation::Error::NotConnectedToInternet) {
        GRShareAlerts::showFailed(error.description());
    } else if (error.code() == 401) {
        useServiceBar();
        openReadItLaterForm();
    }
}

void GRThirdShareService::sendToPinboard()
{
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    PinBoardAccount &account = PinBoardAccount::sharedPinBoardAccount();
    account.setPinboardDelegate(this);
    // Credentials are read from the configuration on every send, not from the account object; if
    // either is empty the user gets the form.
    const QString username = configuration->valueForKey(PinBoardAccount::UsernameKey).toString();
    const QString password = configuration->valueForKey(PinBoardAccount::PasswordKey).toString();
    if (username.isEmpty() || password.isEmpty()) {
        openPinboardForm();
        return;
    }
    account.setUsername(username);
    account.setPassword(password);
    account.setUrl(m_item.link);
    account.setDescription(m_item.title);
    // The stored flag means private, so it is inverted to get the share flag; the Pinboard form
    // and both Zootool paths use the same inversion.
    account.setIsShare(!configuration->boolForKey(QStringLiteral("GRPinBoardSetPrivate")));
    account.setTags(configuration->valueForKey(QStringLiteral("GRPinBoardTags")).toString());
    // A false return means nothing was sent; the alert text speaks of a missing title or link.
    if (!account.sendPinBroad())
        GRShareAlerts::showFailed(shareText("pinboard_missing_item", "This item has no title or link to save."));
}

void GRThirdShareService::openPinboardForm()
{
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    auto *form = new GRiPadPinboardViewController;
    form->setUrl(m_item.link);
    form->setDescription(m_item.title);
    form->setIsShare(!configuration->boolForKey(QStringLiteral("GRPinBoardSetPrivate")));
    form->setTags(configuration->valueForKey(QStringLiteral("GRPinBoardTags")).toString());
    GRShareSheets::presentSheet(form);
}

void GRThirdShareService::pinboardAccountBeginLogin(PinBoardAccount *)
{
    // Pairs with the didFinishSendWithStatus calls below: this opens the share overlay with its
    // sending and done texts, and those close it with the outcome.
    GRShareProgress::willStartSendWithText(shareText("delicious_saving", "Saving for Later"), shareText("Saved"));
}

void GRThirdShareService::pinboardAccountDidLogin(PinBoardAccount *)
{
    GRShareProgress::didFinishSendWithStatus(true);
}

void GRThirdShareService::pinboardAccountDidFailLoginWithError(PinBoardAccount *, const foundation::Error &error)
{
    // The overlay is closed first for every failure, before the choice between staying silent,
    // alerting and reopening the form.
    GRShareProgress::didFinishSendWithStatus(false);
    // Stopped by a change of reader account: nothing to ask of the user.
    if (error.code() == foundation::Error::Cancelled)
        return;
    if (error.code() == foundation::Error::NotConnectedToInternet) {
        GRShareAlerts::showFailed(error.description());
        return;
    }
    openPinboardForm();
}

void GRThirdShareService::sendToZootool()
{
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    // Only a stored user name and password allow the direct save; if either is empty, the form
    // opens with the item filled in.
    if (configuration->valueForKey(GRZootoolAccount::UsernameKey).toString().isEmpty()
        || configuration->valueForKey(GRZootoolAccount::PasswordKey).toString().isEmpty()) {
        openZootoolForm();
        return;
    }
    GRShareProgress::willStartSendWithText(shareText("zootool_sending", "Saving for Later"), shareText("Saved"));
    // The save runs kZootoolSendDelay (100 ms) later, with this object as the timer's context.
    foundation::Timer::afterDelay(kZootoolSendDelay, this, [this] { sendZootool(); });
}

void GRThirdShareService::sendZootool()
{
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    GRZootoolAccount &account = GRZootoolAccount::sharedZootoolAccount();
    // The account fields are filled from the configuration again at send time, so a value changed
    // during the delay is the one sent.
    account.username = configuration->valueForKey(GRZootoolAccount::UsernameKey).toString();
    account.password = configuration->valueForKey(GRZootoolAccount::PasswordKey).toString();
    account.url = m_item.link;
    account.title = m_item.title;
    account.isShare = !configuration->boolForKey(GRZootoolAccount::SetPrivateKey);
    account.tags = configuration->valueForKey(GRZootoolAccount::TagsKey).toString();
    // The status closes the overlay; the failure branch reads isZooCoolError from the same account
    // the request was sent through.
    account.sendZootool([this, &account](bool saved) {
        GRShareProgress::didFinishSendWithStatus(saved);
        // Refused by the service (not lost on the way): the user signs in again.
        if (!saved && !account.isZooCoolError) {
            useServiceBar();
            openZootoolForm();
        }
    });
}

void GRThirdShareService::openZootoolForm()
{
    const GRConfiguration *configuration = GRConfiguration::sharedInstance();
    auto *form = new GRIpadZootoolViewController;
    form->setUrl(m_item.link);
    form->setDescription(m_item.title);
    form->setIsShare(!configuration->boolForKey(GRZootoolAccount::SetPrivateKey));
    form->setTags(configuration->valueForKey(GRZootoolAccount::TagsKey).toString());
    GRShareSheets::presentSheet(form);
}

// Delicious

void GRThirdShareService::sendToDelicious()
{
    GRDeliciousAccount &account = GRDeliciousAccount::sharedDeliciousAccount();
    account.loadAccount();
    account.setDelegate(this);
    // The bookmark waits in the client for every kind of account, so a sign-in after a refusal
    // saves this item and never an older one.
    holdDeliciousBookmark();
    // The three paths are tried in order. A stored user name saves through the old-id call with an
    // empty tag id. Failing that, a stored access token saves through the Yahoo-id call, which
    // takes no arguments and so works from the bookmark held above. Failing both, the sign-in form
    // opens.
    if (!account.username().isEmpty()) {
        account.addTagWithOldId(m_item.link, m_item.title, QString());
        return;
    }
    if (!GRConfiguration::sharedInstance()->deliciousAccessToken().isEmpty()) {
        account.addTagWithYahooId();
        return;
    }
    openDeliciousForm();
}

void GRThirdShareService::holdDeliciousBookmark()
{
    GRDeliciousAccount &account = GRDeliciousAccount::sharedDeliciousAccount();
    account.setSaveTagId(QString());
    account.setSaveTagUrl(m_item.link);
    account.setSaveTagDescription(m_item.title);
}

void GRThirdShareService::openDeliciousForm()
{
    auto *form = new GRIpadDeliciousAccountViewController;
    form->setNeedSeedDataAfterVerify(true);
    GRShareSheets::presentSheet(form);
}

void GRThirdShareService::deliciousAccountDidFailLoginWithError(GRDeliciousAccount *, const foundation::Error &error)
{
    // Offline ends with an alert only; every other failure holds the current item again and
    // reopens the sign-in form.
    if (error.code() == foundation::Error::NotConnectedToInternet) {
        GRShareAlerts::showFailed(error.description());
        return;
    }
    // A token refresh lets go of the bookmark once it is sent: it waits again for the sign-in.
    holdDeliciousBookmark();
    useServiceBar();
    openDeliciousForm();
}

// Sina Weibo

void GRThirdShareService::sendToSinaWeibo()
{
    auto *composer = new GRiPadSinaWeiBoSendViewController;
    composer->setItemTitle(m_item.title);
    composer->setItemLink(m_item.link);
    composer->setCachedPicture(GRiPadSinaWeiBoSendViewController::cachedPictureOf(m_item.pictures));
    GRShareSheets::presentSheet(composer);
}

// Browser, pasteboard and the note application

void GRThirdShareService::openInBrowser()
{
    // Feed links reach the system only as web addresses.
    const QUrl url(m_item.link);
    // Anything that is not an http or https address with a host, such as an empty or relative
    // link, is dropped without a message.
    if (isWebAddress(url))
        sys::UrlOpener::openURL(url);
}

void GRThirdShareService::sendToEvernote()
{
    ENApplicationBridge bridge;
    if (!bridge.isEvernoteInstalled()) {
        // The download address is kept in a member because the answer to the alert arrives later,
        // in alertViewClickedButtonAtIndex.
        m_evernoteDownloadURL = bridge.evernoteDownloadURL();
        auto *alert = new ui::AlertView(
            shareText("Get Evernote"),
            shareText("Download Evernote",
                 "Use Evernote to save your ideas, things you see, and things you like. Then find them all on any "
                 "computer or device you use. You can download Evernote for Free on the App Store."),
            this, shareText("Cancel"), {shareText("Download")});
        // The tag lets alertViewClickedButtonAtIndex tell this alert from others sent to the same
        // delegate; parenting it to this object ties its lifetime to the service.
        alert->setTag(kGetEvernoteAlertTag);
        alert->setParent(this);
        alert->show();
        return;
    }
    auto note = std::make_shared<ENNewNoteRequest>();
    note->setTitle(m_item.title);
    note->setContent(GRShareTexts::combinedHTMLStringForEvernote(m_item));
    // Content and MIME type come from the same item, so a null summary gives plain text holding
    // only the link, and any other summary gives HTML.
    note->setContentMimeType(GRShareTexts::evernoteMimeType(m_item));
    note->setSourceURL(QUrl(m_item.link));
    note->setSourceApplication(QStringLiteral("Quillfeed"));
    QStringList tags{QStringLiteral("Quillfeed")};
    // Every note carries the fixed application tag; the feed's title is added whenever it is not
    // null, even when it is empty.
    if (!m_item.sourceTitle.isNull())
        tags << m_item.sourceTitle;
    note->setTagNames(tags);
    bridge.performRequest(note);
}

void GRThirdShareService::alertViewClickedButtonAtIndex(ui::AlertView *alert, int index)
{
    if (alert->tag() != kGetEvernoteAlertTag)
        return;
    // The alert is released for either button; index 1 is Download, which is listed after Cancel.
    alert->deleteLater();
    if (index != 1)
        return;
    if (m_evernoteDownloadURL.isValid() && sys::UrlOpener::canOpenURL(m_evernoteDownloadURL))
        sys::UrlOpener::openURL(m_evernoteDownloadURL);
    // The stored address is cleared only after Download; a Cancel returns earlier and leaves it in
    // place until the next missing-Evernote alert overwrites it.
    m_evernoteDownloadURL.clear();
}

// Share and feedback

bool GRThirdShareService::feedbackViewControllerOffersAction(int action) const
{
    // Five actions are offered, and each has its own case in feedbackViewControllerSwitchType.
    return action == TellAFriend || action == Facebook || action == Twitter || action == Support || action == Review;
}

void GRThirdShareService::feedbackViewControllerSwitchType(GRiPadShareFeedbackViewController *, int action)
{
    useServiceBar();
    switch (action) {
    case TellAFriend:
    case Support: {
        // The mail actions replace the service bar set above with the email bar image.
        useServiceBar(&GRThemeManager::emailBarBGImage);
        GRIpadRotatableMailController *composer = makeMailComposer();
        if (!composer)
            return;
        // The recommendation body is HTML and goes through the promotion wrapper; the support mail
        // is plain text, addressed to the fixed support address, with the device line as its body.
        if (action == TellAFriend) {
            composer->setSubject(GRShareTexts::recommendationMailSubject());
            composer->setMessageBody(GRShareTexts::recommendationMailBody(), true);
        } else {
            composer->setToRecipients({GRShareTexts::supportAddress()});
            composer->setSubject(GRShareTexts::supportMailSubject());
            composer->setMessageBody(GRShareTexts::supportMailBody(), false);
        }
        GRShareSheets::presentController(composer);
        return;
    }
    case Facebook:
        GRFacebookShare::shared().recommendApplication();
        return;
    case Twitter: {
        const QString text = shareText("love quillfeed ipad", "I love reading my feeds with Quillfeed HD.");
        ui::ViewController *screen = nullptr;
        // On a tablet the shared Twitter builder is used with the short link and the feedback flag
        // set; elsewhere the phone composer gets the store link directly.
        if (sys::Device::currentDevice().userInterfaceIdiom() == sys::UserInterfaceIdiom::Pad) {
            screen = makeTwitterScreen(text, GRConfiguration::applicationBitlyUrl(), true);
        } else {
            // The phone's composer signs in on its own account form.
            auto *composer = new GRTwitterSendViewController;
            composer->setItemTitle(text);
            composer->setItemLink(GRConfiguration::applicationiTunesURL());
            screen = composer;
        }
        auto *navigation = new ui::NavigationController(screen);
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        GRShareSheets::presentController(navigation);
        return;
    }
    case Review:
        sys::UrlOpener::openURL(QUrl(GRConfiguration::applicationiTunesURL()));
        return;
    default:
        // An unknown action only writes a log line with the method name and the action number.
        foundation::log(QStringLiteral("%1 unsupportted type: %2")
                            .arg(QStringLiteral("-[GRThirdShareService feedbackViewController:switchType:]"))
                            .arg(action));
    }
}
