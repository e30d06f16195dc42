/*
 * A settings screen for one file. It owns a metadata source, shows a grouped table fed by it, and
 * acts as the source's delegate for custom (account) rows. It saves every time it disappears and
 * then tells its own delegate on a later main-thread turn. Account rows lead to the account form,
 * a switch-account alert or row removal. The delete-pictures row leads to confirmation, and then
 * to deletion behind a loading overlay with touches turned off. All its alerts share one click
 * callback, told apart by tag and by button.
 */
#include "settings/GRiPadSettingsViewController.h"

#include "appearance/overlays/OWIpadLoadingFactory.h"
#include "appearance/overlays/OWIpadTinyLoading.h"
#include "core/GRConfiguration.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/tables/TableView.h"
#include "platform/ui/views/NavigationBar.h"
#include "reader/GRAccount.h"
#include "settings/GRAccountSwitcher.h"
#include "settings/GRCachedImagesDeletion.h"
#include "settings/GRSettingsBarButton.h"
#include "settings/GRiPadSettingsMetadataSource.h"
#include "settings/accounts/GRiPadAccountViewController.h"
#include "settings/form/GRSettingsLook.h"

namespace {

const QString AccountEmailKey = QStringLiteral("AccountEmail");
const QString AccountPasswordKey = QStringLiteral("AccountPassword");

QString localized(const char *key)
{
    return foundation::localizedString(QString::fromLatin1(key));
}

} // namespace

GRiPadSettingsViewController::GRiPadSettingsViewController(const QString &configFile, GRConfiguration *settings)
    : m_settingsdatasource(std::make_unique<GRiPadSettingsMetadataSource>(configFile, settings))
    , m_configFile(configFile)
{
    // The title comes from the file the source has just read.
    setTitle(m_settingsdatasource->title());
    // The source pushes pane screens through this controller and sends custom-row events back to
    // it.
    m_settingsdatasource->setViewcontroller(this);
    m_settingsdatasource->setDelegate(this);
}

GRiPadSettingsViewController::~GRiPadSettingsViewController()
{
    // The deletion itself goes on (it must leave the store in step with the folders); only the
    // overlay goes with the screen.
    if (m_loadingView)
        OWIpadLoadingFactory::hide(m_loadingView.get(), false);
    m_loadingView.reset();
    // Unhooks the table so that it no longer calls into the source this screen owns.
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
}

GRiPadSettingsViewControllerDelegate *GRiPadSettingsViewController::delegate() const
{
    // A missing or destroyed delegate reads as null.
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void GRiPadSettingsViewController::setDelegate(GRiPadSettingsViewControllerDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

ui::BarButtonItem *GRiPadSettingsViewController::doneButtonItem() const
{
    // If there is no navigation item, this returns null rather than asking for one.
    return hasNavigationItem() ? const_cast<GRiPadSettingsViewController *>(this)->navigationItem()->leftBarButtonItem()
                               : nullptr;
}

// The view

void GRiPadSettingsViewController::viewDidLoad()
{
    GRiPadViewController::viewDidLoad();
    m_tableView = new ui::TableView(view()->bounds(), ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_tableView->setDelegate(m_settingsdatasource.get());
    m_tableView->setDataSource(m_settingsdatasource.get());
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_tableView->setBackgroundView(GRSettingsLook::backdrop());
    view()->addSubview(m_tableView);
    ui::NavigationController *navigation = navigationController();
    // Only the root of the navigation stack gets a Done button; panes pushed over it get none.
    if (navigation && navigation->viewControllers().size() == 1)
        navigationItem()->setLeftBarButtonItem(GRSettingsBarButton::item(localized("Done"), this, [this] { clickedDoneButton(); }));
    m_isAlertShow = false;
}

void GRiPadSettingsViewController::viewWillAppear(bool animated)
{
    GRiPadViewController::viewWillAppear(animated);
    const ui::IndexPath selected = m_settingsdatasource->selectIndexPath();
    // Clears the highlight of the row whose selection led to the screen that is now leaving.
    if (m_tableView && selected.isValid())
        m_tableView->deselectRowAtIndexPath(selected, false);
}

void GRiPadSettingsViewController::viewDidDisappear(bool animated)
{
    GRiPadViewController::viewDidDisappear(animated);
    // Every disappearance saves, including when a pushed pane covers this screen.
    saveAll();
}

void GRiPadSettingsViewController::saveAll()
{
    m_settingsdatasource->save();
    GRiPadSettingsViewControllerDelegate *hooks = delegate();
    if (!hooks)
        return;
    // Told on the next turn, when the sheet (or the pane over this one) is in place.
    QPointer<GRiPadSettingsViewController> self(this);
    // The delegate's alive token is checked when the call runs. By then the screen may be gone,
    // and self is then passed as null.
    foundation::runOnMainThread([hooks, alive = hooks->aliveToken(), self] {
        if (!alive.expired())
            hooks->settingsViewControllerDidDisappear(self);
    });
}

void GRiPadSettingsViewController::clickedDoneButton()
{
    dismissModalViewControllerAnimated(true);
}

void GRiPadSettingsViewController::sliderChanged(ui::Slider *)
{
}

// Account rows

void GRiPadSettingsViewController::customCellWasSelectedAtIndexPath(const ui::IndexPath &indexPath)
{
    const QVariantMap configuration = m_settingsdatasource->configurationAtIndexPath(indexPath);
    // Custom rows that carry a Title open the account form. Any other custom row stands for an
    // account and offers a switch to it.
    if (configuration.contains(QStringLiteral("Title"))) {
        openAccountForm(configuration, indexPath);
        return;
    }
    const QString email = configuration.value(AccountEmailKey).toString();
    // Choosing the current account does nothing.
    if (email == GRConfiguration::sharedInstance()->currentAccountDictionary().value(AccountEmailKey).toString())
        return;
    // Only one switch alert at a time. The flag is cleared when any alert button is clicked.
    if (m_isAlertShow)
        return;
    m_isAlertShow = true;
    // The row is remembered for switchToSelectedAccount, which runs after OK.
    m_willSelectedIndexPath = indexPath;
    auto *alert = new ui::AlertView(QString(), QStringLiteral("Switch to account %1").arg(email), this,
                                    localized("Cancel"), {localized("OK")});
    // Parented to the screen; alertViewDidDismissWithButtonIndex deletes it later.
    alert->setParent(this);
    alert->show();
}

void GRiPadSettingsViewController::customCellAccessoryButtonTappedAtIndexPath(const ui::IndexPath &indexPath)
{
    openAccountForm(m_settingsdatasource->configurationAtIndexPath(indexPath), indexPath);
}

void GRiPadSettingsViewController::openAccountForm(const QVariantMap &configuration, const ui::IndexPath &indexPath)
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *form = new GRiPadAccountViewController;
    form->setConfiguration(configuration);
    form->setIndexPath(indexPath);
    // The form reports back through insertItemAtIndexPath and removeItemAtIndexPath.
    form->setDelegate(this);
    navigation->pushViewController(form, true);
    form->view()->setBackgroundColor(view()->backgroundColor());
}

void GRiPadSettingsViewController::insertItemAtIndexPath(const QVariantMap &item, const ui::IndexPath &)
{
    // Pending changes are written first. The reread then rebuilds the rows from the store, where
    // the new account already is.
    m_settingsdatasource->save();
    // The form stored the new account already: the account rows are made again from the list.
    m_settingsdatasource->configurationFromPList(m_configFile, GRConfiguration::sharedInstance());
    if (m_tableView)
        m_tableView->reloadData();
    if (GRAccountSwitcher *switcher = GRAccountSwitcher::application()) {
        // After the reload the app switches to the new account, using its email, its password and
        // its loginInfo.
        switcher->changeAccount({{AccountEmailKey, item.value(AccountEmailKey)},
                                 {AccountPasswordKey, item.value(AccountPasswordKey)}},
                                item.value(QStringLiteral("loginInfo")).toMap());
    }
}

void GRiPadSettingsViewController::removeItemAtIndexPath(const ui::IndexPath &indexPath)
{
    // The specifier is read before the source drops it, because afterwards this index names
    // another row or none.
    const QVariantMap configuration = m_settingsdatasource->configurationAtIndexPath(indexPath);
    if (GRAccountSwitcher *switcher = GRAccountSwitcher::application())
        switcher->removeAccount(configuration.value(AccountEmailKey).toString());
    m_settingsdatasource->removeItemAtIndexPath(indexPath);
    if (m_tableView)
        m_tableView->deleteRowsAtIndexPaths({indexPath}, ui::TableViewRowAnimation::None);
}

void GRiPadSettingsViewController::switchToSelectedAccount()
{
    // Saves first, then switches to the account at the row remembered when the alert was shown.
    // The whole sheet is dismissed afterwards.
    m_settingsdatasource->save();
    const QVariantMap configuration = m_settingsdatasource->configurationAtIndexPath(m_willSelectedIndexPath);
    if (GRAccountSwitcher *switcher = GRAccountSwitcher::application()) {
        switcher->changeAccount({{AccountEmailKey, configuration.value(AccountEmailKey)},
                                 {AccountPasswordKey, configuration.value(AccountPasswordKey)}},
                                {});
    }
    dismissModalViewControllerAnimated(true);
}

// Alerts

void GRiPadSettingsViewController::alertViewClickedButtonAtIndex(ui::AlertView *alert, int buttonIndex)
{
    m_isAlertShow = false;
    // Cancel does nothing. The no-images alert does nothing for any button, since its only button
    // is OK.
    if (buttonIndex == alert->cancelButtonIndex() || alert->tag() == NoImagesAlertTag)
        return;
    // The switch alert is recognised by its localized OK title.
    if (alert->tag() == DeleteImagesAlertTag)
        startDeletingImages();
    else if (alert->buttonTitleAtIndex(buttonIndex) == localized("OK"))
        switchToSelectedAccount();
}

void GRiPadSettingsViewController::alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int)
{
    // Deleting later lets the alert finish its own dismissal first.
    alert->deleteLater();
}

// Deleting the cached pictures

void GRiPadSettingsViewController::askDeleteCurrentAccountAllImages()
{
    GRAccount *account = GRAccount::currentAccount();
    // No confirmation is asked when there is no current account or a deletion is already running.
    if (!account || GRCachedImagesDeletion::isRunning())
        return;
    ui::AlertView *alert = nullptr;
    // When the folders hold nothing, the alert only informs and offers OK alone.
    if (GRCachedImagesDeletion::holdsNothing(GRCachedImagesDeletion::foldersOf(account))) {
        alert = new ui::AlertView(QString(), localized("delete_no_image_message"), this, localized("OK"));
        alert->setTag(NoImagesAlertTag);
    } else {
        alert = new ui::AlertView(QString(), localized("delete_image_message"), this, localized("Cancel"),
                                  {localized("OK")});
        alert->setTag(DeleteImagesAlertTag);
    }
    alert->setParent(this);
    alert->show();
}

void GRiPadSettingsViewController::setTakesTouches(bool takes)
{
    // Turns touches off (or on) on both the view and the navigation bar, so nothing can be tapped
    // during the deletion.
    view()->setUserInteractionEnabled(takes);
    if (ui::NavigationController *navigation = navigationController())
        navigation->navigationBar()->setUserInteractionEnabled(takes);
}

void GRiPadSettingsViewController::startDeletingImages()
{
    GRAccount *account = GRAccount::currentAccount();
    // Checked again, because the state may have changed between asking and the OK.
    if (!account || GRCachedImagesDeletion::isRunning())
        return;
    // Requests of the account could store pictures into the folders being emptied.
    account->cancelAllRequests();
    setTakesTouches(false);
    // The overlay is kept so that imagesDidDelete or the destructor can hide it.
    m_loadingView = OWIpadLoadingFactory::tinyLoadingInView(nullptr, localized("Deleting..."), localized("OK"));
    OWIpadLoadingFactory::show(m_loadingView.get());
    QPointer<GRiPadSettingsViewController> self(this);
    // If the screen is gone when the deletion ends, the callback does nothing; the destructor has
    // already hidden the overlay.
    GRCachedImagesDeletion::start(GRCachedImagesDeletion::foldersOf(account), [self] {
        if (self)
            self->imagesDidDelete();
    });
}

void GRiPadSettingsViewController::imagesDidDelete()
{
    // Touches come back, and the overlay is hidden with animation and released.
    setTakesTouches(true);
    if (m_loadingView) {
        OWIpadLoadingFactory::hide(m_loadingView.get(), true);
        m_loadingView.reset();
    }
}
