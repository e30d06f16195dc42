/*
 * Drives the phone tweet composer. loadView builds the text view and the bottom toolbar, and
 * viewDidLoad adds the bar items and fills the text from the item's source title, title and link.
 * viewWillAppear either refreshes the counter or, with no usable sign-in, shows the account form
 * in place of the text. Every text change recomputes the characters left and whether Send is
 * enabled. Sending and link shortening go through shared services that answer through delegate
 * callbacks; meanwhile a loading board or a toolbar spinner is shown. The account form is a child
 * controller whose view is added over the composer's view and removed again, each time inside a
 * flip transition.
 */
#include "sharing/twitter/GRTwitterSendViewController.h"

#include "appearance/forms/GREditableTableViewCell.h"
#include "appearance/overlays/OWLoadingFactory.h"
#include "appearance/theme/GRThemeManager.h"
#include "platform/system/Application.h"
#include "platform/ui/animation/ViewTransition.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "reader/GRErrorManager.h"
#include "sharing/common/GRShareAlerts.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/shortening/GRURLShortingService.h"
#include "sharing/twitter/GRTweetComposing.h"
#include "sharing/twitter/GRTwitterAccount.h"
#include "sharing/twitter/GRTwitterAccountViewController.h"
#include "sharing/twitter/OWXauth.h"

// The account form gets the composer as its parent and as the controller it calls back on sign-in.
GRTwitterSendViewController::GRTwitterSendViewController(QObject *parent)
    : GRRotatableViewController(parent), m_twitterAccountViewController(new GRTwitterAccountViewController(this))
{
}

GRTwitterSendViewController::~GRTwitterSendViewController()
{
    GRTweetComposing::forgetComposer(this, this);
}

// MARK: construction

void GRTwitterSendViewController::loadView()
{
    GRRotatableViewController::loadView();
    // What the bundle's interface file held on the system: the text and the toolbar below it.
    m_textInputer = new ui::TextView;
    m_textInputer->setDelegate(this);
    view()->addSubview(m_textInputer);
    m_bottomToolBar = new ui::Toolbar;
    view()->addSubview(m_bottomToolBar);
    // The flexible space pushes the counter to the right edge.
    auto *space = new ui::BarButtonItem(ui::BarButtonSystemItem::FlexibleSpace);

    // The counter label is kCounterSize, 60 by 20, and sits in a bar item of its own.
    m_countLable = new ui::Label(QRectF(QPointF(), kCounterSize));
    m_countLable->setFont(QFont(QFont().family(), 16));
    m_countLable->setBackgroundColor(Qt::transparent);
    m_countLable->setTextColor(Qt::white);
    m_countLable->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *counter = new ui::BarButtonItem(m_countLable);
    m_spinerView = new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::White);
    auto *spinner = new ui::BarButtonItem(m_spinerView);
    // The items are parented to the composer so they stay alive while swapped out of the toolbar.
    for (ui::BarButtonItem *item : {space, counter, spinner})
        item->setParent(this);
    // The toolbar starts with the space and the counter; m_toolBarItems holds the spinner set that
    // swapToolBarItems brings in while a link is shortened.
    m_bottomToolBar->setItems({space, counter});
    m_toolBarItems = {spinner, space, counter};
}

void GRTwitterSendViewController::viewDidLoad()
{
    m_textInputer->setReturnKeyType(ui::ReturnKeyType::Default);
    m_textInputer->setEnablesReturnKeyAutomatically(true);
    m_cancelBbi = new ui::BarButtonItem(ui::BarButtonSystemItem::Cancel, [this](ui::BarButtonItem *) { cancel(); });
    m_sendBbi = new ui::BarButtonItem(shareText("Send"), [this](ui::BarButtonItem *) { send(); });
    m_sendBbi->setStyle(ui::BarButtonItemStyle::Done);
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_bottomToolBar->setBarStyle(theme.barStyle());
    m_bottomToolBar->setTintColor(theme.barColor());
    m_shortURLButton = new ui::BarButtonItem(shareText("Shrink URL"), [this](ui::BarButtonItem *) { shortenURL(); });
    m_shortURLButton->setStyle(ui::BarButtonItemStyle::Done);
    for (ui::BarButtonItem *item : {m_cancelBbi.data(), m_sendBbi.data(), m_shortURLButton.data()})
        item->setParent(this);
    // Shrink URL is put in front, giving {Shrink URL, space, counter}, the set that
    // swapToolBarItems exchanges with {spinner, space, counter}.
    m_bottomToolBar->setItems(QList<ui::BarButtonItem *>{m_shortURLButton} + m_bottomToolBar->items());
    setUpTopBarButtons();
    updateTitle();
    // The text is filled here, once the toolbar exists for updateSendBar to read and set the
    // counter.
    initialInsertionContent();
    GRRotatableViewController::viewDidLoad();
}

void GRTwitterSendViewController::viewWillAppear(bool animated)
{
    GRRotatableViewController::viewWillAppear(animated);
    // The form's view is sized to the composer before showAccountView may add it.
    m_twitterAccountViewController->view()->setFrame(view()->bounds());
    GRTwitterAccount &account = GRTwitterAccount::sharedTwitterAccount();
    // The composer counts as signed in only with a stored user name for which OWXauth reports a
    // good access token; otherwise the form is shown without a flip.
    if (!account.username().isEmpty() && OWXauth::isAccessTokenOk(account.username())) {
        account.checkAccountChangement();
        updateSendBar();
    } else {
        showAccountView();
    }
    layoutForStatusBar();
}

void GRTwitterSendViewController::viewDidAppear(bool animated)
{
    GRRotatableViewController::viewDidAppear(animated);
    // While the form is showing, the text view is hidden and does not take focus.
    if (!m_textInputer->isViewHidden())
        m_textInputer->becomeFirstResponder();
}

void GRTwitterSendViewController::didRotateFromInterfaceOrientation(sys::InterfaceOrientation orientation)
{
    GRRotatableViewController::didRotateFromInterfaceOrientation(orientation);
    layoutForStatusBar();
}

void GRTwitterSendViewController::setUpTopBarButtons()
{
    ui::NavigationItem *item = navigationItem();
    item->setLeftBarButtonItem(m_cancelBbi);
    item->setRightBarButtonItem(m_sendBbi);
}

void GRTwitterSendViewController::updateTitle()
{
    navigationItem()->setTitle(GRTwitterAccount::sharedTwitterAccount().username());
}

// MARK: layout

void GRTwitterSendViewController::layoutForStatusBar()
{
    const auto orientation = sys::Application::sharedApplication().statusBarOrientation();
    // Either portrait orientation gives the portrait layout; any other orientation gives the
    // landscape layout.
    if (orientation == sys::InterfaceOrientation::Portrait || orientation == sys::InterfaceOrientation::PortraitUpsideDown)
        displayAsPortrait();
    else
        displayAsLandscape();
}

void GRTwitterSendViewController::displayAsPortrait()
{
    // The text is 156 high and the toolbar starts at y 156 and is 44 high, stacking the two into
    // 200 points.
    layout(QRectF(0, 0, 320, 156), QRectF(0, 156, 320, 44));
}

void GRTwitterSendViewController::displayAsLandscape()
{
    // In landscape, 74 for the text plus 32 for the toolbar makes 106 points.
    layout(QRectF(0, 0, 480, 74), QRectF(0, 74, 480, 32));
}

void GRTwitterSendViewController::layout(const QRectF &text, const QRectF &toolbar)
{
    m_textInputer->setFrame(text);
    m_bottomToolBar->setFrame(toolbar);
    // Set again so that the toolbar lays its items out for its new size.
    m_bottomToolBar->setItems(m_bottomToolBar->items());
}

// MARK: the text and its counter

void GRTwitterSendViewController::insertPart(const QString &value, const QString &separator)
{
    // An empty part adds nothing, not even its separator.
    if (!value.isEmpty())
        m_textInputer->setText(m_textInputer->text() + value + separator);
}

void GRTwitterSendViewController::initialInsertionContent()
{
    // Parts are appended in this order: a source title "Blog", an empty title and a link L give
    // "Blog - L ".
    insertPart(m_itemSourceTitle, QStringLiteral(" - "));
    insertPart(m_itemTitle, QStringLiteral(" "));
    insertPart(m_itemLink, QStringLiteral(" "));
    updateSendBar();
}

void GRTwitterSendViewController::updateSendBar()
{
    // QString counts UTF-16 units, as Twitter did.
    const int remaining = kMaxLength - int(m_textInputer->text().size());
    m_countLable->setText(QString::number(remaining));
    if (remaining < 0) {
        m_countLable->setTextColor(Qt::red);
        m_sendBbi->setEnabled(false);
    } else if (!m_textInputer->text().isEmpty()) {
        m_countLable->setTextColor(Qt::white);
        m_sendBbi->setEnabled(true);
    } else {
        m_sendBbi->setEnabled(false);
    }
}

void GRTwitterSendViewController::textViewDidChange(ui::TextView *)
{
    updateSendBar();
}

// MARK: sending

void GRTwitterSendViewController::send()
{
    // A text over 140 units returns before any board or request.
    if (m_textInputer->text().size() > kMaxLength)
        return;
    m_loadingView = OWLoadingFactory::boardLoadingInView(nullptr, shareText("twitter_sending", "Sending Update"),
                                                         shareText("Sent"));
    OWLoadingFactory::show(m_loadingView.get());
    GRTwitterAccount &account = GRTwitterAccount::sharedTwitterAccount();
    // Replies come through twitterUpdateDidSent, twitterAccountDidFailSendUpdateWithError or
    // twitterUpdateDidSentFailWithProxy.
    account.setDelegate(this);
    account.sendTwitterMessage(m_textInputer->text());
}

void GRTwitterSendViewController::hideLoading(bool successed)
{
    // std::exchange empties the member first, so the board is hidden only once.
    if (m_loadingView)
        OWLoadingFactory::hide(std::exchange(m_loadingView, nullptr).get(), successed);
}

void GRTwitterSendViewController::twitterUpdateDidSent(GRTwitterAccount *)
{
    hideLoading(true);
    // After a successful send the board is hidden and the composer is dismissed.
    cancel();
}

void GRTwitterSendViewController::twitterAccountDidFailSendUpdateWithError(GRTwitterAccount *,
                                                                           const foundation::Error &error)
{
    // The client has shown its alert, unless no token was stored at all.
    hideLoading(false);
    // A 401 flips to the account form so the user can sign in again; any other code only hides the
    // board.
    if (error.code() == 401)
        flipToAccountView(true);
}

void GRTwitterSendViewController::twitterUpdateDidSentFailWithProxy()
{
    hideLoading(false);
}

void GRTwitterSendViewController::cancel()
{
    dismissModalViewControllerAnimated(true);
}

// MARK: shortening the link

QString GRTwitterSendViewController::currentLink() const
{
    return GRTweetComposing::currentLink(m_textInputer->text(), m_itemLink);
}

void GRTwitterSendViewController::shortenURL()
{
    const QString link = currentLink();
    // Only links longer than 26 units are sent for shortening: a 30-unit link is sent, and a null
    // link has length 0 and brings the warning.
    if (link.size() > kShortLinkLength)
        getshortedLink(link);
    else
        GRShareAlerts::show(shareText("Warning"),
                            shareText("short_url_noneed", "There is no long URL in this message"));
}

void GRTwitterSendViewController::swapToolBarItems()
{
    const QList<ui::BarButtonItem *> shown = m_bottomToolBar->items();
    m_bottomToolBar->setItems(m_toolBarItems);
    m_toolBarItems = shown;
}

void GRTwitterSendViewController::getshortedLink(const QString &link)
{
    // Once a short link has been stored, later taps start no request.
    if (link.isEmpty() || !m_shortedLink.isEmpty())
        return;
    // The spinner set replaces Shrink URL until a callback swaps it back.
    swapToolBarItems();
    m_spinerView->startAnimating();
    GRURLShortingService::sharedInstance().shortingURL(link, this);
}

void GRTwitterSendViewController::successedShortURLFromTo(const QString &longURL, const QString &shortURL)
{
    // An empty answer is stored too and leaves m_shortedLink empty, so another request can be
    // made.
    m_shortedLink = shortURL;
    if (!shortURL.isEmpty()) {
        // The link that was shortened is replaced wherever the text still holds it; another
        // address the user typed meanwhile stays as it is.
        QString text = m_textInputer->text();
        if (text.contains(longURL))
            text.replace(longURL, shortURL);
        else
            text += QStringLiteral(" %1").arg(shortURL);
        m_textInputer->setText(text);
        updateSendBar();
    }
    m_spinerView->stopAnimating();
    // Swapping again brings back the Shrink URL set.
    swapToolBarItems();
}

void GRTwitterSendViewController::failedShortURLFromError(const QString &, const foundation::Error &error)
{
    m_spinerView->stopAnimating();
    // On failure the toolbar is swapped back before the alert, and focus returns to the text.
    swapToolBarItems();
    GRErrorManager::sharedInstance().showAlertWithError(error);
    m_textInputer->becomeFirstResponder();
}

// MARK: the account form

void GRTwitterSendViewController::showAccountView()
{
    // The keyboard is dismissed and the text and toolbar are hidden under the form's view.
    m_textInputer->resignFirstResponder();
    m_textInputer->setViewHidden(true);
    m_bottomToolBar->setViewHidden(true);
    m_twitterAccountViewController->initializeTextFields();
    view()->addSubview(m_twitterAccountViewController->view());
    ui::NavigationItem *item = navigationItem();
    // The form's Done replaces Send; the Cancel item on the left stays.
    item->setRightBarButtonItem(m_twitterAccountViewController->loginButtonItem());
    item->setTitleView(nullptr);
    item->setTitle(shareText("twitter_title", "Twitter Account"));
    m_twitterAccountViewController->emailCell()->textField()->becomeFirstResponder();
}

void GRTwitterSendViewController::flipToAccountView(bool toAccount)
{
    if (toAccount) {
        // Flipping in from the left, the form's frame is reset to the current bounds inside the
        // transition, since a rotation may have changed them.
        ui::ViewTransition::run(view(), ui::ViewTransition::Kind::Flip, ui::ViewTransition::Subtype::FromLeft,
                                [this] {
                                    ui::View *form = m_twitterAccountViewController->view();
                                    form->setFrame(view()->bounds());
                                    showAccountView();
                                    form->layoutIfNeeded();
                                },
                                kFlipDuration);
        return;
    }
    // Flipping back from the right removes the form and shows the text and toolbar again.
    ui::ViewTransition::run(view(), ui::ViewTransition::Kind::Flip, ui::ViewTransition::Subtype::FromRight,
                            [this] {
                                m_twitterAccountViewController->view()->removeFromSuperview();
                                m_textInputer->setViewHidden(false);
                                m_bottomToolBar->setViewHidden(false);
                            },
                            kFlipDuration);
    // The bar items and the title are restored right away rather than inside the transition block.
    setUpTopBarButtons();
    updateTitle();
    m_textInputer->becomeFirstResponder();
}
