#pragma once

#include "mainscreen/login/GRiPadLoginViewController.h"
#include "mainscreen/search/GRSearchImagesLoader.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/taglist/GRiPadTaglistController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/ApplicationDelegate.h"
#include "reader/GRStoreRebuild.h"
#include "reader/model/GRNonBlockingSave.h"
#include "reading/reader/GRiPadItemViewController.h"
#include "sharing/common/GRShareProgress.h"
#include "settings/GRAccountSwitcher.h"
#include "settings/GRiPadSettingsViewController.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class OWIpadTinyLoading;

namespace ui {
class Window;
}

// The application's delegate: it readies the process, builds the main screen with the subscription
// list and the shared reader at launch, runs the stored account or asks for a sign-in, follows the
// network and the current account, saves the open panes and the account's store whenever the
// application leaves the screen, switches and removes accounts, has a damaged store made again,
// and shows the one progress overlay of the sharing services. Every screen reaches the window, the
// main screen, the subscription list and the reader through it.
class GRiPadAppDelegate : public sys::ApplicationDelegate,
                          public GRTaglistHost,
                          public GRiPadLoginViewControllerDelegate,
                          public GRAccountSwitcher,
                          public GRiPadSettingsViewControllerDelegate,
                          public GRShareProgressDelegate,
                          public foundation::KeyValueObserver {
public:
    // The usage-analytics key of the application.
    static inline const QString ApplicationKey = QStringLiteral("Q4TR7KXN2MB9VLZC6HWP");
    // A return after more than this many seconds away synchronises again.
    static constexpr qint64 kRerunAfterSeconds = 300;

    // Readies the process the first time (configuration, theme, the older layout moved, the
    // current account opened).
    explicit GRiPadAppDelegate(ui::Window *window);
    ~GRiPadAppDelegate() override;
    GRiPadAppDelegate(const GRiPadAppDelegate &) = delete;
    GRiPadAppDelegate &operator=(const GRiPadAppDelegate &) = delete;

    // The application's delegate, when it is one of these.
    static GRiPadAppDelegate *sharedDelegate();
    // Registers the settings' defaults the first time a version runs.
    static void applicationRegisterDefaults();

    ui::Window *window() const { return m_window; }
    GRSlideSplitViewController *splitVC() const { return m_splitVC; }
    GRiPadItemViewController *itemVC() const { return m_itemVC; }
    GRiPadTaglistController *tagListViewController() const { return m_tagListViewController; }

    void applicationDidFinishLaunching() override;
    // Saves without waiting behind an import's save: the application stays in use.
    void applicationWillResignActive() override;
    void applicationDidBecomeActive() override;
    // Saves, then closes the account's store while the application still stands.
    void applicationWillTerminate() override;
    // Downloads of pictures and full texts stop (they go on at the next prefetch); the reader
    // lets go of what it can.
    void applicationDidReceiveMemoryWarning() override;
    void terminateWithException(std::exception_ptr exception) override;

    void runAccount();
    // Puts the sign-in form over the main screen.
    virtual void presentLoginViewController();

    // The sign-in form's outcome. A success stores the account entry (replacing a stored one
    // whose password differs) and switches to it; a failure is shown.
    void accountDidSucceedLoginEmail(const QString &email, const QString &password,
                                     const QVariantMap &loginInfo) override;
    void accountDidFailedLoginEmail(const QString &email, const QString &password,
                                    const foundation::Error &error) override;
    // Makes the account of the entry {"AccountEmail", "AccountPassword"} current and runs it; a
    // fresh sign-in reply ("Auth") is applied to it.
    void changeAccount(const QVariantMap &entry, const QVariantMap &loginInfo = {}) override;
    void removeAccount(const QString &email) override;

    // The settings sheet over the main screen, on the "Root" settings file.
    void presentSettingsViewController() override;
    // After the settings sheet closed: ask for a sign-in when no account is open.
    void settingsViewControllerDidDisappear(GRiPadSettingsViewController *settings = nullptr) override;
    // Acts on every changed setting it knows.
    void didSaveSettings(const QVariantMap &settings);
    void updateTheme();

    // The progress of a share: one small overlay for every service.
    void willStartSendWithText(const QString &loadingText, const QString &successText) override;
    void didFinishSendWithStatus(bool succeeded) override;

    // Stores the configuration, the open panes' positions and the account's store; waits for an
    // import's save to end.
    void saveApplication();

    GRSplitItemListPane *makeItemList() override;
    GRSearchPictureLoader *searchPictureLoader() override { return &m_searchPictureLoader; }
    // The service refused the stored password: the sign-in form asks for a new one.
    void presentChangePasswordForm(GRAccount *account) override;

    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;

private:
    static void initializeProcess();
    void presentSignInForm(const std::function<void(GRiPadLoginViewController &)> &configure);
    // The records of the panes that can be restored, have content and are highlighted, in order.
    QVariantList collectPositions() const;
    void updateAvailability();
    void updateBadge();
    // Hands the configured account to the list once its store is open, as at a switch, and runs
    // it; a fresh sign-in reply ("Auth") is applied first.
    void openCurrentAccount(const QString &email, const QString &auth);
    void closeAccount();
    void showStoreOpenFailure(const QString &email, const foundation::Error &error);
    // The list lets go of the account while its store is made again, and takes it back after.
    void rebuildDamagedStore();
    void storeDidRebuild(const QString &email, const GRStoreRebuild::Result &result);
    void dropShareOverlay();

    ui::Window *m_window;
    QPointer<GRSlideSplitViewController> m_splitVC;
    QPointer<GRiPadItemViewController> m_itemVC;
    QPointer<GRiPadTaglistController> m_tagListViewController;
    std::shared_ptr<OWIpadTinyLoading> m_loadingView;
    QDateTime m_resignActiveDate;
    std::vector<foundation::KeyValueObservation> m_observations;
    GRNonBlockingSave m_leavingSave;
    GRStoreRebuild m_storeRebuild;
    foundation::NotificationCenter::ObserverToken m_damageToken = 0;
    GRSearchImagesLoader m_searchPictureLoader;
};
