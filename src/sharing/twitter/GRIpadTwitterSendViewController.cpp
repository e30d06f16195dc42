/*
 * Runs the tablet tweet composer screen. loadView builds the text box, icon, counter and spinner,
 * and viewWillAppear lays them out and fills the text on the first showing. Every edit runs
 * updateSendBar, which recolours the counter and enables or disables Send. Sending and shortening
 * both lock the text through setUIEnabled(false), and the callbacks from the shared Twitter client
 * and the shared shortener unlock it. The screen registers itself as the delegate of both
 * singletons, so cancel and the destructor must detach it before it goes away.
 */
#include "sharing/twitter/GRIpadTwitterSendViewController.h"

#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "platform/ui/controllers/NavigationController.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/shortening/GRURLShortingService.h"
#include "sharing/twitter/GRTweetComposing.h"
#include "sharing/twitter/GRTwitterAccount.h"
#include "sharing/twitter/GRiPadTwitterLoginViewController.h"

#include <algorithm>

namespace {

GRThemeManager &theme()
{
    return GRThemeManager::sharedInstance();
}

} // namespace

GRIpadTwitterSendViewController::GRIpadTwitterSendViewController(QObject *parent)
    : GRiPadServiceBaseViewController(parent)
{
}

GRIpadTwitterSendViewController::~GRIpadTwitterSendViewController()
{
    // Detaches this screen only where it is still the registered delegate, so no late callback
    // reaches a destroyed object and another composer's registration stays in place.
    GRTweetComposing::forgetComposer(this, this);
}

void GRIpadTwitterSendViewController::loadView()
{
    GRiPadServiceBaseViewController::loadView();
    addSpinerView();
    addTextView(false);
    addMacroBlogIcon();
    macroIconImageView()->setImage(theme().twitterIcon());
    addKeyboardManager();
}

void GRIpadTwitterSendViewController::viewDidLoad()
{
    GRiPadServiceBaseViewController::viewDidLoad();
    baseLeftButton()->setTitle(shareText("Cancel"));
    baseLeftButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { cancel(); });
    baseRightButton()->setTitle(shareText("Send"));
    baseRightButton()->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { send(); });
    baseTitleLabel()->setText(shareText("Twitter"));
}

void GRIpadTwitterSendViewController::viewWillAppear(bool animated)
{
    GRiPadServiceBaseViewController::viewWillAppear(animated);
    // The layout width right-aligns the icon and centres the spinner.
    const qreal width = layoutWidth();
    // The theme's text box is a stretchable picture: it is drawn at the size of the text area.
    textViewBgView()->setFrame(QRectF(QPointF(20, 93), kTextBoxSize));
    textInputer()->setFrame(QRectF(35, 100, 380, kTextBoxSize.height() - 14));
    const QSizeF iconSize = macroIconImageView()->image().size();
    // The icon is pinned 10 points from the right edge at y 81. For example, a 40-wide icon in a
    // 540-wide layout starts at x 490.
    const QRectF icon(QPointF(width - iconSize.width() - 10, 81), iconSize);
    macroIconImageView()->setFrame(icon);
    // At least as wide as "-140" in its font, right-aligned with the icon.
    const qreal counterWidth = std::max(icon.width(), kCounterWidth);
    // The counter sits 20 points below the icon with the right edges aligned. A 40-wide icon gets
    // the 64-point minimum, so the counter starts 24 points left of the icon.
    macroCountLable()->setFrame(QRectF(icon.right() - counterWidth, icon.bottom() + 20, counterWidth, 32));
    const QSizeF spinner = spinerView()->bounds().size();
    // The spinner is centred horizontally, at the height the base class gives.
    spinerView()->setFrame(QRectF(QPointF((width - spinner.width()) / 2, spinerViewYPosition()), spinner));

    textInputer()->becomeFirstResponder();
    GRTwitterAccount::sharedTwitterAccount().checkAccountChangement();
    // std::exchange returns the old flag and sets it in one step, so this block runs only on the
    // first appearance.
    if (!std::exchange(m_textFilled, true)) {
        initialInsertionContent();
        // Shortening starts only after the text is set, because currentLink reads the link from
        // the text.
        if (GRConfiguration::sharedInstance()->boolForKey(ShortLinkOnKey))
            shortenURL();
    }
    // This runs after the shortening may have locked the text, so Send is shown disabled while it
    // runs.
    updateSendBar();
}

// MARK: the text and its counter

void GRIpadTwitterSendViewController::initialInsertionContent()
{
    // The text is the title, a space, then the link. With no link it is the title alone; with an
    // empty title it starts with a space.
    QString text = m_itemTitle;
    if (!m_itemLink.isEmpty())
        text += QLatin1Char(' ') + m_itemLink;
    textInputer()->setText(text);
    updateSendBar();
}

bool GRIpadTwitterSendViewController::fits() const
{
    // QString counts UTF-16 units, as Twitter did.
    return textInputer()->text().size() <= kMaxLength;
}

void GRIpadTwitterSendViewController::updateSendBar()
{
    const bool fitting = fits();
    // The counter can go negative. For example, 150 units shows "-10", and fits() turns the
    // colours and the text box to their red forms.
    macroCountLable()->setText(QString::number(kMaxLength - textInputer()->text().size()));
    macroCountLable()->setTextColor(fitting ? theme().twitterDescriptionLabelColor()
                                            : theme().twitterDescriptionLabelRedColor());
    macroCountLable()->setShadowColor(fitting ? theme().twitterDescriptionLabelShadowColor()
                                              : theme().twitterDescriptionLabelRedShadowColor());
    textViewBgView()->setImage(fitting ? theme().serviceTextViewBgImage() : theme().serviceTextViewIgnorBGImage());
    // Nothing can be sent while a send or a shortening is under way.
    baseRightButton()->setEnabled(fitting && textInputer()->isEditable());
}

bool GRIpadTwitterSendViewController::textViewShouldBeginEditing(ui::TextView *)
{
    // The keyboard manager shows the keyboard before editing begins; returning true lets the
    // editing start.
    keyboardManager()->showKeyBroadWithAnimation();
    return true;
}

void GRIpadTwitterSendViewController::textViewDidChange(ui::TextView *)
{
    updateSendBar();
}

void GRIpadTwitterSendViewController::setUIEnabled(bool enabled)
{
    // The spinner turns exactly while the UI is locked.
    enabled ? spinerView()->stopAnimating() : spinerView()->startAnimating();
    textInputer()->setEditable(enabled);
    updateSendBar();
}

// MARK: sending

void GRIpadTwitterSendViewController::send()
{
    // Over-length text is refused here as well, since send() is public and can be called without
    // the button.
    if (!fits())
        return;
    textInputer()->resignFirstResponder();
    keyboardManager()->responseKeybroadReturnButton();
    // Locking the UI also disables Send, which prevents a second update while this one runs.
    setUIEnabled(false);
    GRTwitterAccount &account = GRTwitterAccount::sharedTwitterAccount();
    // The delegate is set before sending because a missing token is reported synchronously from
    // inside sendTwitterMessage.
    account.setDelegate(this);
    account.sendTwitterMessage(textInputer()->text());
}

void GRIpadTwitterSendViewController::twitterUpdateDidSent(GRTwitterAccount *)
{
    // On success the screen closes through cancel(), which also clears the client's delegate.
    setUIEnabled(true);
    cancel();
}

void GRIpadTwitterSendViewController::twitterAccountDidFailSendUpdateWithError(GRTwitterAccount *,
                                                                               const foundation::Error &error)
{
    // The client has shown its alert, unless no token was stored at all.
    setUIEnabled(true);
    // Only 401 leads to the sign-in form. Other failures just leave the text editable for another
    // try.
    if (error.code() != 401)
        return;
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // The sign-in form gets the same title, link and feedback flag as this composer.
    auto *login = new GRiPadTwitterLoginViewController;
    login->setItemLink(m_itemLink);
    login->setItemTitle(m_itemTitle);
    login->setIsFeedback(m_isFeedback);
    navigation->pushViewController(login, true);
}

void GRIpadTwitterSendViewController::twitterUpdateDidSentFailWithProxy()
{
    // Twitter answered 200 with something that is not a status. The client has already shown its
    // alert, so the screen only unlocks.
    setUIEnabled(true);
}

void GRIpadTwitterSendViewController::cancel()
{
    // Both services stop and the client forgets this screen before the screen is dismissed, so no
    // callback arrives after dismissal.
    GRURLShortingService::sharedInstance().cancel();
    GRTwitterAccount &account = GRTwitterAccount::sharedTwitterAccount();
    account.cancelRequest();
    account.setDelegate(nullptr);
    dismissModalViewControllerAnimated(true);
}

// MARK: shortening the link

QString GRIpadTwitterSendViewController::currentLink() const
{
    return GRTweetComposing::currentLink(textInputer()->text(), m_itemLink);
}

void GRIpadTwitterSendViewController::shortenURL()
{
    if (m_isFeedback)
        return;
    const QString link = currentLink();
    // A link longer than 26 units goes to the shortener, for example a 30-character address. A
    // shorter link, or no link at all (null has size 0), shows the warning instead.
    if (link.size() > kShortLinkLength)
        getshortedLink(link);
    else
        GRShareAlerts::show(shareText("Warning"),
                            shareText("short_url_noneed", "There is no long URL in this message"));
}

void GRIpadTwitterSendViewController::getshortedLink(const QString &link)
{
    // Only one shortening succeeds per screen: once m_shortedLink is set, later calls return
    // without locking the UI.
    if (link.isEmpty() || !m_shortedLink.isEmpty())
        return;
    setUIEnabled(false);
    // The screen is the shortener's delegate, and either callback unlocks the UI again.
    GRURLShortingService::sharedInstance().shortingURL(link, this);
}

void GRIpadTwitterSendViewController::successedShortURLFromTo(const QString &longURL, const QString &shortURL)
{
    m_shortedLink = shortURL;
    // The link that was shortened is replaced wherever the text still holds it; another address
    // the user typed meanwhile stays as it is.
    QString text = textInputer()->text();
    // Every occurrence of the long link is replaced. If it is gone, the short link is appended
    // with a space on each side, so "hello" becomes "hello <short> ".
    if (text.contains(longURL))
        text.replace(longURL, shortURL);
    else
        text += QStringLiteral(" %1 ").arg(shortURL);
    textInputer()->setText(text);
    // setUIEnabled ends in updateSendBar, so the counter reflects the shortened text.
    setUIEnabled(true);
}

void GRIpadTwitterSendViewController::failedShortURLFromError(const QString &, const foundation::Error &)
{
    // The text stays as it is, and m_shortedLink stays empty, so a later shortening is still
    // allowed.
    setUIEnabled(true);
}
