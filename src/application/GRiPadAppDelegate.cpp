/*
 * Runs the application from launch to exit. The constructor readies the process once.
 * applicationDidFinishLaunching registers defaults, points the analytics session at its endpoints,
 * builds the split screen with the tag list and the reader, starts observing reachability and the
 * current account email, and then runs the account or shows the sign-in form. Sign-ins, switches
 * and store rebuilds reach a fresh account through openCurrentAccount, which takes the account off
 * the tag list before reloading the current account and hands it the new one afterwards. The split
 * view, reader and tag list are held through QPointer, so every use checks them first.
 */
#include "application/GRiPadAppDelegate.h"

#include "analytics/TallyAPI.h"
#include "appearance/bars/GRNavigationBarConfiguration.h"
#include "appearance/overlays/OWIpadLoadingFactory.h"
#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/split/GRWindowBackground.h"
#include "net/Endpoints.h"
#include "net/OWReachability.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringsTable.h"
#include "platform/system/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/FirstFrame.h"
#include "platform/ui/views/Window.h"
#include "reader/GRAccount.h"
#include "reader/GRAccountFiles.h"
#include "reader/GRErrorManager.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRImageTransformer.h"
#include "reader/model/GRTag.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/offline/GRDownloadHandlerQueue.h"
#include "reading/offline/GRFulltextDownloader.h"
#include "reading/offline/GRImagesLoader.h"
#include "reading/reader/GRiPadItemViewController.h"
#include "sharing/GRSharingServices.h"
#include "sharing/facebook/GRFacebookManager.h"

#include <algorithm>

namespace {

// The first three are key paths observed on OWReachability and the configuration and matched in
// observeValueForKeyPath; the last two are the field names of a stored account entry in
// configuration()->accounts().
const QString CanAccessNetworkKey = QStringLiteral("canAccessNetwork");
const QString IsWifiKey = QStringLiteral("isWifi");
const QString CurrentAccountEmailKey = QStringLiteral("currentAccountEmail");
const QString AccountEmailKey = QStringLiteral("AccountEmail");
const QString AccountPasswordKey = QStringLiteral("AccountPassword");

GRConfiguration *configuration()
{
    return GRConfiguration::sharedInstance();
}

// applicationRegisterDefaults compares this with the stored versionString to spot the first run of
// a new version, and the account migration receives it too.
QString bundleVersion()
{
    return foundation::Bundle::mainBundle().objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString();
}

} // namespace

GRiPadAppDelegate::GRiPadAppDelegate(ui::Window *window) : m_window(window)
{
    // Heard before the account opens: its store may be found damaged as it loads.
    m_damageToken = foundation::NotificationCenter::defaultCenter().addObserver(
        GRCoreData::StoreDamagedNotification, nullptr, [this](const foundation::Notification &) { rebuildDamagedStore(); });
    // Runs its body at most once per process, even if a second delegate is built, because
    // initializeProcess guards itself with a static flag.
    initializeProcess();
}

GRiPadAppDelegate::~GRiPadAppDelegate()
{
    // Removed first, so a late damage notification cannot call rebuildDamagedStore on a delegate
    // being destroyed.
    foundation::NotificationCenter::defaultCenter().removeObserver(m_damageToken);
    m_observations.clear();
    // A share overlay still showing is hidden, not just released.
    dropShareOverlay();
    // The list may outlive its host with the window.
    if (m_tagListViewController)
        m_tagListViewController->setHost(nullptr);
}

GRiPadAppDelegate *GRiPadAppDelegate::sharedDelegate()
{
    // Null when the application's delegate is some other ApplicationDelegate, since the
    // dynamic_cast then fails.
    return dynamic_cast<GRiPadAppDelegate *>(sys::Application::sharedApplication().delegate());
}

void GRiPadAppDelegate::initializeProcess()
{
    // A second call returns at once; the flag is set before any work, so a repeat call during
    // setup also returns.
    static bool done = false;
    if (done)
        return;
    done = true;
    foundation::log(QStringLiteral("Application Path: %1").arg(foundation::Bundle::mainBundle().bundlePath()));
    GRImageTransformer::registerTransformer();
    // Called for its side effect of creating the shared instance before the theme and migration
    // run.
    GRConfiguration::sharedInstance();
    GRThemeManager::sharedInstance();
    GRAccountFiles::migrateAccount(bundleVersion());
    // Loaded last, after migrateAccount has run for this bundle version.
    GRAccount::reloadCurrentAccount();
}

void GRiPadAppDelegate::applicationRegisterDefaults()
{
    const QString version = bundleVersion();
    foundation::log(QStringLiteral("appdelegate.bundleVersion:%1").arg(version));
    foundation::log(QStringLiteral("appdelegate.settingVersion:%1").arg(configuration()->versionString()));
    // For example, with 2.0 stored and bundle 2.1, the Root defaults are registered, 2.1 is
    // recorded and the font is reset to size 17 Helvetica; when the two match, nothing here
    // changes and the user's settings stand.
    if (version != configuration()->versionString()) {
        const QVariantMap defaults = GRUtility::defaultsWithPlistFile(QStringLiteral("Root"));
        configuration()->setVersionString(version);
        configuration()->registerDefaults(defaults);
        // appLaunched is set only at the end of applicationDidFinishLaunching, so the drag hints
        // are armed only until a launch has finished once.
        if (!configuration()->appLaunched()) {
            configuration()->setNeedHintForDragPane(true);
            configuration()->setNeedHintForDragEdge(true);
        }
        configuration()->setFontSize(17);
        configuration()->setFontFamily(QStringLiteral("Helvetica"));
        // Persisting the new version string means the next launch of the same version skips this
        // block.
        configuration()->synchronize();
    }
    foundation::log(
        QStringLiteral("appdelegate.gSharedConfiguration.versionString:%1").arg(configuration()->versionString()));
}

// Launch

void GRiPadAppDelegate::applicationDidFinishLaunching()
{
    // Runs first, so the configuration read below (downloadFullPost, positions) already holds
    // defaults for a new version.
    applicationRegisterDefaults();
    // The session follows the application's life cycle by itself from here on.
    const Endpoints &endpoints = Endpoints::sharedInstance();
    // Every analytics and ad URL is set before startSession, which receives the application key.
    TallyAPI::setServerURL(endpoints.url(Endpoints::Analytics, QStringLiteral("/aap.do")));
    TallyAPI::setCanvasURL(endpoints.url(Endpoints::Ads, QStringLiteral("/getCanvas.do")));
    TallyAPI::setLandscapeCanvasURL(endpoints.url(Endpoints::Ads, QStringLiteral("/getCanvasLandscape.do")));
    TallyAPI::setAppStoreURL(endpoints.url(Endpoints::Ads, QStringLiteral("/getIPhoneApp.do")));
    TallyAPI::startSession(ApplicationKey);

    // The split view takes the reader as its item view and the tag list as a pane; the delegate
    // keeps a QPointer to each of the three.
    auto *split = new GRSlideSplitViewController(m_window);
    auto *tagList = new GRiPadTaglistController;
    // The delegate is the list's host; the destructor clears this link.
    tagList->setHost(this);
    tagList->setAccount(GRAccount::currentAccount());
    auto *reader = new GRiPadItemViewController;
    split->setItemVC(reader);
    split->addVC(tagList, false);
    m_splitVC = split;
    m_tagListViewController = tagList;
    m_itemVC = reader;
    // The services get the split view and this delegate, which shows their progress through
    // willStartSendWithText and didFinishSendWithStatus.
    GRSharingServices::install(split, this);
    // A Facebook dialog with the keyboard up holds the main screen's turn.
    GRSlideSplitViewController::setRotationLock([] { return GRFacebookManager::sharedFacebookManager().isShowKeyBroad(); });

    // Without a window the screen is built but never shown, and no page engine is prepared.
    if (m_window) {
        GRWindowBackground::paint(*m_window);
        m_window->setRootViewController(split);
        m_window->show();
        // Full text is extracted in web pages: the engine starts while the process is small,
        // after the first frame, rather than at the first extraction in the midst of a sync.
        if (configuration()->downloadFullPost() != 0)
            ui::FirstFrame::whenDrawn(m_window, [] { GRDownloadHandlerQueue::sharedQueue().preparePage(); });
    }
    // Positions that collectPositions saved at the last leave or exit are applied to the tag list;
    // an empty list leaves the list as built.
    const QVariantList positions = configuration()->positions();
    if (!positions.isEmpty())
        tagList->restorePostionWithIndexPathes(positions);

    using Option = foundation::KeyValueObservingOption;
    OWReachability &reachability = OWReachability::sharedInstance();
    // Old and new values are requested, but observeValueForKeyPath reads only the new value of
    // canAccessNetwork.
    m_observations.emplace_back(&reachability, this, IsWifiKey, Option::New | Option::Old);
    m_observations.emplace_back(&reachability, this, CanAccessNetworkKey, Option::New | Option::Old);
    m_observations.emplace_back(configuration(), this, CurrentAccountEmailKey, Option::New | Option::Old);

    // The observers are already registered when the account first runs.
    runAccount();
    configuration()->setAppLaunched(true);
}

void GRiPadAppDelegate::runAccount()
{
    // A missing or invalid account leads to the sign-in form instead of a sync.
    GRAccount *account = GRAccount::currentAccount();
    if (account && account->isValid())
        account->run();
    else
        presentLoginViewController();
}

void GRiPadAppDelegate::presentLoginViewController()
{
    GRAccount *account = GRAccount::currentAccount();
    // The form's account selection is disabled when no accounts are stored; it is prefilled from
    // the current account when one exists.
    presentSignInForm([account](GRiPadLoginViewController &form) {
        form.setDisableAccountsSelection(configuration()->accounts().isEmpty());
        if (account) {
            form.setEmailText(account->email());
            form.setPasswordText(account->password());
        }
    });
}

void GRiPadAppDelegate::presentChangePasswordForm(GRAccount *account)
{
    presentSignInForm([account](GRiPadLoginViewController &form) {
        form.setModifyPassWord(true);
        form.setEmailText(account->email());
        form.setPasswordText(account->password());
    });
}

void GRiPadAppDelegate::presentSignInForm(const std::function<void(GRiPadLoginViewController &)> &configure)
{
    // One form at a time: a second request is answered by the form already up.
    if (!m_splitVC || m_splitVC->modalViewController())
        return;
    auto *form = new GRiPadLoginViewController;
    // configure runs before the delegate is set and the sheet is shown, so callers only fill in
    // fields.
    configure(*form);
    form->setDelegate(this);
    form->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    m_splitVC->presentModalViewController(form, true);
}

GRSplitItemListPane *GRiPadAppDelegate::makeItemList()
{
    // Each call builds a new pane and hands it to the caller.
    return new GRiPadItemListViewController;
}

// Accounts

void GRiPadAppDelegate::accountDidSucceedLoginEmail(const QString &email, const QString &password,
                                                    const QVariantMap &loginInfo)
{
    // Built from the form's values, so the entry always holds the password just entered.
    const QVariantMap entry{{AccountEmailKey, email}, {AccountPasswordKey, password}};
    const QVariantList stored = configuration()->accounts();
    // Accounts are matched by email alone. For example, an email stored with password a and signed
    // in with b has that stored index rewritten to b; an email not found is appended.
    const auto found = std::find_if(stored.cbegin(), stored.cend(), [&](const QVariant &candidate) {
        return candidate.toMap().value(AccountEmailKey).toString() == email;
    });
    if (found == stored.cend())
        configuration()->addAccount(entry);
    // Compared with the stored entry itself: the account signing in need not be the current one.
    else if (found->toMap().value(AccountPasswordKey).toString() != password)
        configuration()->updateAccount(entry, int(found - stored.cbegin()));
    // Runs whether or not the stored list changed.
    changeAccount(entry, loginInfo);
}

void GRiPadAppDelegate::accountDidFailedLoginEmail(const QString &, const QString &, const foundation::Error &error)
{
    // Only the error is shown; the email and password are not used.
    GRErrorManager::sharedInstance().showAlertWithError(error, GRAccount::SigningIn);
}

void GRiPadAppDelegate::changeAccount(const QVariantMap &entry, const QVariantMap &loginInfo)
{
    const QString email = entry.value(AccountEmailKey).toString();
    const QString password = entry.value(AccountPasswordKey).toString();
    // Empty when loginInfo has no Auth field, as with the default empty loginInfo.
    const QString auth = loginInfo.value(QStringLiteral("Auth")).toString();
    GRAccount *current = GRAccount::currentAccount();
    if (current && current->email() == email && current->password() == password) {
        // The account in use: its running sync is left alone, but a fresh sign-in (the same password
        // entered again after a refusal) is applied and runs it again.
        if (!auth.isEmpty()) {
            current->setAuth(auth);
            current->setIsValid(true);
            current->run();
        }
        return;
    }
    // Stored before openCurrentAccount, whose reloadCurrentAccount opens the account the
    // configuration names.
    configuration()->setCurrentAccountEmail(email);
    openCurrentAccount(email, auth);
}

void GRiPadAppDelegate::openCurrentAccount(const QString &email, const QString &auth)
{
    // The list lets go of the old account before the reload replaces it.
    if (m_tagListViewController)
        m_tagListViewController->setAccount(nullptr);
    GRAccount *account = GRAccount::reloadCurrentAccount();
    // When the store cannot be opened, the list is left without an account and the alert gives the
    // open error.
    if (!account) {
        showStoreOpenFailure(email, GRCoreData::lastOpenError());
        return;
    }
    // Applied before the list receives the account and before it runs.
    if (!auth.isEmpty()) {
        account->setAuth(auth);
        account->setIsValid(true);
    }
    if (m_tagListViewController)
        m_tagListViewController->setAccount(account);
    account->run();
}

void GRiPadAppDelegate::showStoreOpenFailure(const QString &email, const foundation::Error &error)
{
    // The sign-in form has closed as a success: without a word the user would see an empty list.
    if (email.isEmpty())
        return;
    // Two placeholders, filled in order by arg: the account's email, then the error's description.
    const QString message = foundation::localizedString(QStringLiteral("account_store_failed_message"),
                                                        QStringLiteral("Quillfeed cannot keep the items of %1 on "
                                                                       "this computer: %2"));
    GRErrorManager::sharedInstance().showAlertWithTitle(
        foundation::localizedString(QStringLiteral("account_store_failed_title"), QStringLiteral("Cannot Open Account")),
        message.arg(email, error.description()));
}

void GRiPadAppDelegate::rebuildDamagedStore()
{
    // A damage report during a rebuild is ignored, so at most one rebuild runs at a time.
    if (m_storeRebuild.isRunning())
        return;
    // Captured now, so the result is reported for the account that was damaged even if the current
    // email changes before the rebuild ends.
    const QString email = configuration()->currentAccountEmail();
    // The list lets go of the account's objects before its store closes, as at a switch.
    if (m_tagListViewController)
        m_tagListViewController->setAccount(nullptr);
    m_storeRebuild.start([this, email](const GRStoreRebuild::Result &result) { storeDidRebuild(email, result); });
}

void GRiPadAppDelegate::storeDidRebuild(const QString &email, const GRStoreRebuild::Result &result)
{
    // An error shows the open-failure alert; a keptPath means the damaged file was moved there, so
    // the account is reopened if needed and the user is told where; a result with neither shows
    // nothing.
    if (result.error) {
        showStoreOpenFailure(email, result.error);
    } else if (!result.keptPath.isEmpty()) {
        // An account opened meanwhile keeps the list.
        if (!GRAccount::currentAccount())
            openCurrentAccount(email, {});
        const QString message = foundation::localizedString(
            QStringLiteral("store_rebuilt_message"),
            QStringLiteral("The items of %1 kept on this computer were damaged. Quillfeed has moved the damaged "
                           "file to %2 and is downloading the account again."));
        GRErrorManager::sharedInstance().showAlertWithTitle(
            foundation::localizedString(QStringLiteral("store_rebuilt_title"), QStringLiteral("Account Copy Damaged")),
            message.arg(email, result.keptPath));
    }
}

void GRiPadAppDelegate::removeAccount(const QString &email)
{
    // Removing the current account first takes it off the list and clears the current email; the
    // sign-in form then comes from settingsViewControllerDidDisappear, which finds the list
    // without an account.
    if (email == configuration()->currentAccountEmail()) {
        if (m_tagListViewController)
            m_tagListViewController->setAccount(nullptr);
        configuration()->setCurrentAccountEmail({});
    }
    GRAccount::removeAccount(email);
}

// Settings and theme

void GRiPadAppDelegate::presentSettingsViewController()
{
    // One sheet at a time.
    if (!m_splitVC || m_splitVC->modalViewController())
        return;
    // A reader's popover would stand over the sheet.
    if (m_itemVC)
        m_itemVC->dismissSplitPopoverAnimated(true);
    // The sheet is built from the bundled Root plist, the same name applicationRegisterDefaults
    // takes its defaults from.
    const QString rootFile = foundation::Bundle::mainBundle().pathForResource(QStringLiteral("Root"), QStringLiteral("plist"));
    auto *settings = new GRiPadSettingsViewController(rootFile, configuration());
    settings->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    settings->setDelegate(this);
    auto *navigation = new ui::NavigationController(settings);
    navigation->view()->setFrame(QRectF(0, 0, 320, 480));
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    // The bar background is taken from the current theme before the navigation bar is shown.
    GRNavigationBarConfiguration::sharedInstance().setNbBGImage(GRThemeManager::sharedInstance().setBarBG());
    m_splitVC->presentModalViewController(navigation, true);
}

void GRiPadAppDelegate::settingsViewControllerDidDisappear(GRiPadSettingsViewController *)
{
    // An account removed in the sheet leaves the list empty, so the form asks for another one.
    if (m_tagListViewController && !m_tagListViewController->account())
        presentLoginViewController();
}

void GRiPadAppDelegate::didSaveSettings(const QVariantMap &settings)
{
    foundation::log(QStringLiteral("%1 settings: %2").arg(QLatin1String(Q_FUNC_INFO), settings.keys().join(u',')));
    // Synchronized first, so every handler below reads the saved values.
    configuration()->synchronize();
    GRAccount *account = GRAccount::currentAccount();
    // Every changed setting is acted on, in this order.
    if (settings.contains(QStringLiteral("kGRShowNewItems")) && m_tagListViewController) {
        m_tagListViewController->updateTableView();
        if (account) {
            // Passes true only when tagsShowType is 1; pending requests are cancelled and the
            // account runs again under the new mode.
            account->changeShowUpdated(configuration()->tagsShowType() == 1);
            account->cancelAllRequests();
            account->run();
        }
    }
    // Both download settings come down only to prefetching in the list.
    if (settings.contains(QStringLiteral("GRDownloadImages")) || settings.contains(QStringLiteral("GRDownloadFullPost")))
        updateAvailability();
    if (settings.contains(QStringLiteral("GRSortFolderOrFeedType")) && m_tagListViewController)
        m_tagListViewController->updateTableView();
    if (settings.contains(QStringLiteral("GRTheme"))) {
        // Reloaded before updateTheme, so the window, list and reader read the new configuration.
        GRThemeManager::sharedInstance().reloadThemeConfig();
        updateTheme();
    }
    if (settings.contains(QStringLiteral("GRSwipeMode")) && m_itemVC)
        m_itemVC->setSwipeMode(configuration()->swipeMode());
}

void GRiPadAppDelegate::updateTheme()
{
    if (m_window)
        m_window->contentView()->setBackgroundColor(GRThemeManager::sharedInstance().cellBGImage().patternBrush());
    if (m_tagListViewController)
        m_tagListViewController->updateTheme();
    if (m_itemVC)
        m_itemVC->updateTheme();
}

// Network and account observation

void GRiPadAppDelegate::observeValueForKeyPath(const QString &keyPath, foundation::Observable *,
                                               const foundation::KeyValueChange &change, void *)
{
    if (keyPath == IsWifiKey) {
        // A Wi-Fi change only retunes prefetching.
        updateAvailability();
    } else if (keyPath == CanAccessNetworkKey) {
        GRAccount *account = GRAccount::currentAccount();
        // Losing the network clears the account's auth; regaining it runs an account that is valid
        // but not logged in. Prefetching is updated in both cases.
        if (account && !change.newValue.toBool())
            account->setAuth({});
        else if (account && account->isValid() && !account->isLogin())
            account->run();
        updateAvailability();
    } else if (keyPath == CurrentAccountEmailKey) {
        // The theme style is read and written back, then the theme configuration is reloaded,
        // whenever the current account's email changes.
        configuration()->setThemeStyle(configuration()->themeStyle());
        GRThemeManager::sharedInstance().reloadThemeConfig();
    }
}

void GRiPadAppDelegate::updateAvailability()
{
    // Wi-Fi, reachability and both download settings all end here.
    if (m_tagListViewController)
        m_tagListViewController->switchOnPrefetching();
}

// Leaving and coming back

void GRiPadAppDelegate::applicationWillResignActive()
{
    configuration()->synchronize();
    // The application stays in use: the store is saved without waiting behind an import.
    configuration()->setPositions(collectPositions());
    // m_leavingSave does not block; applicationWillTerminate and terminateWithException cancel it
    // before their own blocking save.
    if (GRCoreData *stack = GRCoreData::sharedInstance())
        m_leavingSave.save(stack->managedObjectContext());
    updateBadge();
    // Read and cleared by applicationDidBecomeActive.
    m_resignActiveDate = foundation::Clock::current().now();
    // Hidden, the application may be ended without a word: its settings reach the disk now.
    configuration()->synchronizeAndWait();
}

void GRiPadAppDelegate::applicationDidBecomeActive()
{
    // An activation with no recorded leave, such as the first one after launch, does nothing.
    if (!m_resignActiveDate.isValid())
        return;
    // For example, 360 seconds away is above kRerunAfterSeconds (300), so the account runs; 240
    // seconds runs nothing. The date is cleared, so one leave counts only once.
    const qint64 away = m_resignActiveDate.secsTo(foundation::Clock::current().now());
    m_resignActiveDate = {};
    if (away > kRerunAfterSeconds) {
        if (GRAccount *account = GRAccount::currentAccount())
            account->run();
    }
}

void GRiPadAppDelegate::applicationWillTerminate()
{
    // Dropped first, so no network or account change acts while the application shuts down.
    m_observations.clear();
    // Cancelled so that saveApplication's blocking save below writes the store.
    m_leavingSave.cancel();
    configuration()->synchronize();
    if (GRAccount *account = GRAccount::currentAccount())
        account->restoreUnfinishedOperations();
    saveApplication();
    updateBadge();
    // Settings reach the disk before the store is closed.
    configuration()->synchronizeAndWait();
    closeAccount();
    // Released last, after the account's store is closed.
    GRDownloadHandlerQueue::sharedQueue().releasePage();
}

void GRiPadAppDelegate::closeAccount()
{
    // Closed now: left to the store's statics at exit, it would close after what it needs is gone.
    if (m_tagListViewController)
        m_tagListViewController->setAccount(nullptr);
    if (GRAccount *account = GRAccount::currentAccount())
        account->cancelAllRequests();
    GRCoreData::closeDataBase();
}

void GRiPadAppDelegate::applicationDidReceiveMemoryWarning()
{
    GRImagesLoader::sharedInstance()->stopLoad();
    GRFulltextDownloader::sharedInstance()->stopLoad();
    if (m_itemVC)
        m_itemVC->didReceiveMemoryWarning();
}

void GRiPadAppDelegate::terminateWithException(std::exception_ptr)
{
    // Same saving order as termination, but the account is not closed.
    m_leavingSave.cancel();
    configuration()->synchronize();
    saveApplication();
    // The process ends as soon as this returns.
    configuration()->synchronizeAndWait();
}

QVariantList GRiPadAppDelegate::collectPositions() const
{
    QVariantList positions;
    if (!m_splitVC)
        return positions;
    // Follows the split view's order of panes, so restored positions keep that order.
    for (GRiPadViewController *pane : m_splitVC->allViewControllers()) {
        // Only panes with content and a highlight count; a pane that does not implement
        // GRRestoreProtocol is skipped.
        if (!pane->hasContent() || !pane->contentHighlighted())
            continue;
        if (const auto *restorable = dynamic_cast<const GRRestoreProtocol *>(pane))
            positions.append(restorable->positionID());
    }
    return positions;
}

void GRiPadAppDelegate::saveApplication()
{
    configuration()->synchronize();
    configuration()->setPositions(collectPositions());
    if (GRCoreData *stack = GRCoreData::sharedInstance())
        GRCoreData::safeSave(stack->managedObjectContext());
}

void GRiPadAppDelegate::updateBadge()
{
    // Stays 0 when the badge setting is off or there is no account or item state, which clears the
    // icon badge.
    int badge = 0;
    GRAccount *account = GRAccount::currentAccount();
    if (configuration()->showUnreadBadge() && account && account->stateAllItems())
        badge = int(account->stateAllItems()->unreadCount());
    sys::Application::sharedApplication().setApplicationIconBadgeNumber(badge);
}

// Share progress

void GRiPadAppDelegate::willStartSendWithText(const QString &loadingText, const QString &successText)
{
    // Any earlier overlay is taken down first, so at most one share overlay exists.
    dropShareOverlay();
    m_loadingView = OWIpadLoadingFactory::tinyLoadingInView(nullptr, loadingText, successText);
    OWIpadLoadingFactory::show(m_loadingView.get());
}

void GRiPadAppDelegate::didFinishSendWithStatus(bool succeeded)
{
    // A finish with no overlay, for example after dropShareOverlay, is ignored.
    if (!m_loadingView)
        return;
    OWIpadLoadingFactory::hide(m_loadingView.get(), succeeded);
    m_loadingView.reset();
}

void GRiPadAppDelegate::dropShareOverlay()
{
    // An overlay still up is taken down first, so the nesting count returns to zero.
    if (m_loadingView)
        OWIpadLoadingFactory::hide(m_loadingView.get(), false);
    m_loadingView.reset();
}
