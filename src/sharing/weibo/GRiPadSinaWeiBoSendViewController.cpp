/*
 * Runs the Sina Weibo compose screen. loadView builds the picture switch and an engine bound to
 * the shared auth store. viewWillAppear lays out the text box, counter and switch, then queues the
 * sign-in check. The counter, its colours and the Send button follow the text length against 140
 * on every edit. Send locks the screen and hands the text, with the cached picture when the switch
 * is on, to a GRSinaWeiBo client; its reply either dismisses the screen or shows the error and,
 * for a refused token, restarts sign-in. After a PIN sign-in the screen looks up whether the user
 * follows the application's account and offers to follow it.
 */
#include "sharing/weibo/GRiPadSinaWeiBoSendViewController.h"

#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "reader/GRAccount.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareProgress.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/weibo/GRIpadOAuthController.h"
#include "sharing/weibo/GRSinaWeiBo.h"
#include "sharing/weibo/GRSinaWeiBoAuthStore.h"
#include "sharing/weibo/OAuthEngine.h"

#include <QFile>

namespace {

GRThemeManager &theme()
{
    return GRThemeManager::sharedInstance();
}

GRConfiguration &configuration()
{
    return *GRConfiguration::sharedInstance();
}

} // namespace

GRiPadSinaWeiBoSendViewController::GRiPadSinaWeiBoSendViewController(QObject *parent)
    : GRiPadServiceBaseViewController(parent)
{
}

GRiPadSinaWeiBoSendViewController::~GRiPadSinaWeiBoSendViewController() = default;

QString GRiPadSinaWeiBoSendViewController::initialText(const QString &title, const QString &link)
{
    // Title "News" and link "L" give "News L #Quillfeed#". A title alone gives "News", a link
    // alone gives "L #Quillfeed#", and two empty strings give "".
    QStringList parts;
    if (!title.isEmpty())
        parts << title;
    if (!link.isEmpty())
        parts << link << QStringLiteral("#Quillfeed#");
    return parts.join(QLatin1Char(' '));
}

QByteArray GRiPadSinaWeiBoSendViewController::cachedPictureOf(const QList<GRPictureRef> &pictures)
{
    GRAccount *account = GRAccount::currentAccount();
    // Without a current account there is no download folder, so no picture.
    if (!account)
        return {};
    for (const GRPictureRef &picture : pictures) {
        // Null references and pictures with no file name are skipped.
        if (!picture || picture->file.isEmpty())
            continue;
        QFile file(account->pathForDownloadedImage(picture->file));
        // size() is 0 for a missing file, so an absent download is passed over. A file of 5 MiB or
        // more, or one that fails to open, moves on to the next picture.
        if (file.size() > 0 && file.size() < kMaxPictureBytes && file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return {};
}

void GRiPadSinaWeiBoSendViewController::loadView()
{
    GRiPadServiceBaseViewController::loadView();
    addSpinerView();
    addTextView(false);
    addMacroBlogIcon();

    const ui::Image open = theme().sinaUpdateButtonOpenImage();
    // Sized from the "open" image; the same bounds size is reused when the switch is placed.
    m_updateStateButton = new ui::Button(QRectF(QPointF(), open.size()));
    m_updateStateButton->setImage(theme().sinaUpdateButtonClickImage(), ui::ControlStateFlag::Highlighted);
    m_updateStateButton->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { clickUpdateButton(); });
    view()->addSubview(m_updateStateButton);
    macroIconImageView()->setImage(theme().sinaIcon());

    // Made once per controller, so a later loadView keeps the engine that checkSignIn may already
    // have made current.
    if (!m_engine) {
        // The token is the device's: the store keeps it, whichever screen made the engine.
        m_engine = std::make_shared<OAuthEngine>(&GRSinaWeiBoAuthStore::sharedInstance());
        m_engine->setConsumerKey(GRSinaWeiBo::weiboAppKey());
        m_engine->setConsumerSecret(GRSinaWeiBo::weiboAppSecret());
    }
}

void GRiPadSinaWeiBoSendViewController::viewDidLoad()
{
    GRiPadServiceBaseViewController::viewDidLoad();
    baseLeftButton()->setTitle(shareText("Cancel"));
    baseLeftButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    baseRightButton()->setTitle(shareText("Send"));
    baseRightButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { send(); });
    baseTitleLabel()->setText(shareText("plist_sinaweibo_child_title", "SinaMiniBlog"));
}

void GRiPadSinaWeiBoSendViewController::viewWillAppear(bool animated)
{
    GRiPadServiceBaseViewController::viewWillAppear(animated);
    const qreal width = layoutWidth();
    // The theme's text box is a stretchable picture: it is drawn at the size of the text area.
    textViewBgView()->setFrame(QRectF(QPointF(0, 93), kTextBoxSize));
    textInputer()->setFrame(QRectF(35, 93, 380, kTextBoxSize.height()));
    const QSizeF iconSize = macroIconImageView()->image().size();
    // The icon sits 10 points from the right edge at y 81; a width of 540 and a 50-wide icon put
    // it at x 480.
    const QRectF icon(QPointF(width - iconSize.width() - 10, 81), iconSize);
    macroIconImageView()->setFrame(icon);
    // Right-aligned with the icon, at least as wide as "-140" and as the switch.
    const qreal counterWidth = std::max(icon.width(), kCounterWidth);
    // With that icon the counter is 64 wide and starts at x 530 − 64 = 466, 20 points below the
    // icon.
    const QRectF counter(icon.right() - counterWidth, icon.bottom() + 20, counterWidth, 32);
    macroCountLable()->setFrame(counter);
    const QSizeF switchSize = m_updateStateButton->bounds().size();
    // The switch is right-aligned with the icon, 20 points below the counter.
    m_updateStateButton->setFrame(QRectF(QPointF(icon.right() - switchSize.width(), counter.bottom() + 20), switchSize));
    const QSizeF spinner = spinerView()->bounds().size();
    spinerView()->setFrame(QRectF(QPointF((width - spinner.width()) * 0.5, spinerViewYPosition()), spinner));

    // The exchange sets the flag and tests its old value, so the prefill happens on the first
    // appearance only.
    if (!std::exchange(m_textFilled, true))
        textInputer()->setText(initialText(m_itemTitle, m_itemLink));
    updateSendBar();
    // After the navigation controller has shown this screen, so a PIN screen goes on top of it.
    foundation::runOnMainThread(this, [this] { checkSignIn(); });
}

void GRiPadSinaWeiBoSendViewController::viewDidAppear(bool animated)
{
    GRiPadServiceBaseViewController::viewDidAppear(animated);
    // The switch reads the stored setting each time the screen appears.
    updateUpdateButton();
}

void GRiPadSinaWeiBoSendViewController::checkSignIn()
{
    ui::NavigationController *navigation = navigationController();
    // Only the composer on top checks, so a queued check that runs after another screen is pushed
    // does nothing.
    if (!navigation || navigation->topViewController() != this)
        return;
    // When no PIN screen comes back, this engine becomes the current one, so clearing the account
    // in the settings also resets its in-memory token.
    if (GRIpadOAuthController *pinScreen = GRIpadOAuthController::controllerToEnterCredentialsWithEngine(m_engine, this))
        navigation->pushViewController(pinScreen, false);
    else
        OAuthEngine::setCurrentOAuthEngine(m_engine);
}

// MARK: the text and the picture switch

void GRiPadSinaWeiBoSendViewController::textViewDidChange(ui::TextView *)
{
    updateSendBar();
}

void GRiPadSinaWeiBoSendViewController::updateSendBar()
{
    // Counts UTF-16 code units; 150 of them give −10, drawn in red, with Send disabled.
    const int remaining = kMaxLength - int(textInputer()->text().size());
    const bool fits = remaining >= 0;
    macroCountLable()->setText(QString::number(remaining));
    macroCountLable()->setTextColor(fits ? theme().twitterDescriptionLabelColor() : theme().twitterDescriptionLabelRedColor());
    macroCountLable()->setShadowColor(fits ? theme().twitterDescriptionLabelShadowColor()
                                           : theme().twitterDescriptionLabelRedShadowColor());
    textViewBgView()->setImage(fits ? theme().serviceTextViewBgImage() : theme().serviceTextViewIgnorBGImage());
    baseRightButton()->setEnabled(fits);
}

void GRiPadSinaWeiBoSendViewController::updateUpdateButton()
{
    // Without a picture the switch cannot be used, whatever the setting says.
    m_updateStateButton->setEnabled(!m_cachedPicture.isEmpty());
    m_updateStateButton->setImage(configuration().boolForKey(UploadPictureKey) ? theme().sinaUpdateButtonOpenImage()
                                                                               : theme().sinaUpdateButtonCloseImage());
}

void GRiPadSinaWeiBoSendViewController::clickUpdateButton()
{
    // The flip is stored in the configuration and written through, so it also holds for later
    // posts.
    configuration().setBool(!configuration().boolForKey(UploadPictureKey), UploadPictureKey);
    configuration().synchronize();
    updateUpdateButton();
}

bool GRiPadSinaWeiBoSendViewController::uploadsPicture() const
{
    // A picture is sent only when one was found and the setting is on.
    return !m_cachedPicture.isEmpty() && configuration().boolForKey(UploadPictureKey);
}

// MARK: sending

void GRiPadSinaWeiBoSendViewController::setUIEnabled(bool enabled)
{
    if (enabled)
        spinerView()->stopAnimating();
    else
        spinerView()->startAnimating();
    textInputer()->setEditable(enabled);
    // Enabled again, "Send" still takes only a text that fits.
    if (enabled)
        updateSendBar();
    else
        baseRightButton()->setEnabled(false);
}

void GRiPadSinaWeiBoSendViewController::send()
{
    const QString text = textInputer()->text();
    // Send is disabled for over-length text; this check also covers a direct call.
    if (text.size() > kMaxLength)
        return;
    textInputer()->resignFirstResponder();
    // The screen is locked before the request starts; postStatusDidSucceed unlocks it.
    setUIEnabled(false);
    GRSinaWeiBo *client =
        GRSinaWeiBo::create(this, m_engine, [this](GRSinaWeiBo *sent, const QVariant &) { postStatusDidSucceed(sent); });
    if (uploadsPicture())
        client->upload(m_cachedPicture, text);
    else
        client->post(text);
}

void GRiPadSinaWeiBoSendViewController::postStatusDidSucceed(GRSinaWeiBo *client)
{
    // Unlocked first, so the screen can be edited again when the post failed.
    setUIEnabled(true);
    // A 200 reply that carries an error is no post.
    if (client->didSucceed()) {
        dismissModalViewControllerAnimated(true);
        return;
    }
    textInputer()->becomeFirstResponder();
    // The failure is reported to the share progress before the alert is shown.
    GRShareProgress::didFinishSendWithStatus(false);
    GRShareAlerts::show(client->errorMessage(), client->errorDetail());
    // The service no longer takes the token: sign in again.
    if (client->statusCode() == 401 || client->errorDetail().contains(QLatin1String("40072"))) {
        // resetAccessToken also removes the stored reply, the PIN and the request token, so
        // checkSignIn starts again with no token.
        m_engine->resetAccessToken();
        checkSignIn();
    }
}

void GRiPadSinaWeiBoSendViewController::cancel()
{
    dismissModalViewControllerAnimated(true);
}

// MARK: signing in and the follow offer

void GRiPadSinaWeiBoSendViewController::GRIpadOAuthControllerCanceled(GRIpadOAuthController *)
{
    // Cancelling the PIN screen closes the whole composer, not just the PIN screen.
    dismissModalViewControllerAnimated(true);
}

void GRiPadSinaWeiBoSendViewController::GRIpadOAuthControllerAuthenticatedWithUsername(GRIpadOAuthController *,
                                                                                        const QString &)
{
    // After sign-in, the friendship with the application's account is looked up before the user
    // goes back to the composer.
    GRSinaWeiBo::create(this, m_engine, [this](GRSinaWeiBo *, const QVariant &result) {
        friendShipExistedDidSucceed(result);
    })->getFriendship(GRSinaWeiBo::quillfeedUserId());
}

void GRiPadSinaWeiBoSendViewController::friendShipExistedDidSucceed(const QVariant &result)
{
    // Reads result["source"]["following"]; a missing key at any level converts to false, so an
    // unexpected reply leads to the follow offer.
    if (result.toMap().value(QStringLiteral("source")).toMap().value(QStringLiteral("following")).toBool()) {
        popToComposer();
        return;
    }
    auto *alert = new ui::AlertView(shareText("Follow @Quillfeed"), shareText("weibo_follow_detail"), this,
                                    shareText("Cancel"), {shareText("OK")});
    // The tag tells this alert apart in alertViewClickedButtonAtIndex.
    alert->setTag(kFollowAlertTag);
    // Owned by the controller, so it is freed with the screen even if no button is pressed.
    alert->setParent(this);
    alert->show();
}

void GRiPadSinaWeiBoSendViewController::alertViewClickedButtonAtIndex(ui::AlertView *alert, int index)
{
    // Alerts with another tag are left alone and not deleted here.
    if (alert->tag() != kFollowAlertTag)
        return;
    alert->deleteLater();
    // Only index 1, the OK button after Cancel, follows the account; any other index just returns
    // to the composer.
    if (index != 1) {
        popToComposer();
        return;
    }
    // The screen returns to the composer whatever the follow reply says.
    GRSinaWeiBo::create(this, m_engine, [this](GRSinaWeiBo *, const QVariant &) {
        popToComposer();
    })->follow(GRSinaWeiBo::quillfeedUserId());
}

void GRiPadSinaWeiBoSendViewController::popToComposer()
{
    ui::NavigationController *navigation = navigationController();
    // Pops only when another screen sits above the composer; with the composer on top nothing
    // happens.
    if (navigation && navigation->topViewController() != this)
        navigation->popViewControllerAnimated(true);
}
