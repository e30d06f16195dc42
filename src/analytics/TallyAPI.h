#pragma once

#include "analytics/session/TallyEvent.h"

#include <QString>
#include <QVariantMap>
#include <exception>

class QObject;
class TallyAdDelegate;
class TallyAdView;
class TallyPageViewDelegate;
struct TallyOfferContainer;
namespace ui {
class View;
}
namespace foundation {
class Error;
}

// The face of the usage-analytics SDK: class operations only, on the main thread. The
// application starts the first session at launch; from then on the SDK follows the application's
// life cycle by itself: resigning active pauses the session, becoming active resumes it (or,
// after a pause longer than the pause limit, stores it and starts a new one), terminating ends
// it. Every start sends the stored sessions; a pause and the end send them with the running one.
//
// Every operation but the getters first asks sendUsageInfo() and does nothing when it answers
// no. No exception of the SDK reaches the caller.
class TallyAPI {
public:
    TallyAPI() = delete;

    // The user default that switches the SDK off; read, never written.
    static inline const QString SendUsageInfoKey = QStringLiteral("TallySendUsageInfo");
    static constexpr double HeartBeatIntervalSeconds = 1.0;

    // Life cycle.

    // Keeps the application key, starts the heartbeat, makes the first session and follows the
    // application's life-cycle notifications from then on.
    static void startSession(const QString &applicationKey);
    // Makes a new current session and starts its start send.
    static void createAndSendSession();
    static void pauseSession();
    static void resumeSession();
    // Ends the session: its end send and its storing are waited for, within their time limits,
    // so nothing is lost when the process ends right after.
    static void endSession();

    static QString getTallyAgentVersion();
    // "TallySendUsageInfo" in the user defaults, yes when it is absent.
    static bool sendUsageInfo();

    // Options.

    // Only before the start: afterwards an alert says so and the version stays.
    static void setAppVersion(const QString &version);
    static QString appVersion();
    static void setAdShelfEnabled(bool enabled);
    static bool adShelfEnabled();
    static bool udidEnabled();
    static void setPauseSecondsBeforeStartingNewSession(int seconds);
    static void setSessionReportsOnCloseEnabled(bool enabled);
    static void setSessionReportsOnPauseEnabled(bool enabled);
    static void setEventLoggingEnabled(bool enabled);
    // Where reports are posted: the application passes its configured analytics endpoint.
    static void setServerURL(const QString &url);
    static QString serverURL();
    static void setCanvasURL(const QString &url);
    static QString canvasURL();
    static void setLandscapeCanvasURL(const QString &url);
    static QString landscapeCanvasURL();
    static void setAppStoreURL(const QString &url);
    static QString appStoreURL();
    static void setSavedResponseURL(const QString &url);
    static QString savedResponseURL();
    static void setShowErrorInLogEnabled(bool enabled);
    static void setMaxSessionsSaved(int count);

    // What happens in the session, each passed to the current session.

    static void logEvent(const QString &name, bool timed = false);
    static void logEvent(const QString &name, const QVariantMap &parameters, bool timed = false);
    static void endTimedEvent(const QString &name, const TallyEvent::Parameters &parameters);
    static void logError(const QString &errorId, const QString &message, const std::exception *exception);
    static void logError(const QString &errorId, const QString &message, const foundation::Error &error);
    static void countPageView();
    // Counts the screens a navigation controller shows; nothing for any other object.
    static TallyPageViewDelegate *countPageViews(QObject *controller);
    // Kept for every later session too.
    static void setUserID(const QString &userID);
    static void setGender(const QString &gender);
    static void setAge(int years);

    // Ads: banners under hook names, the catalogue, offers. They need ads switched on, which
    // nothing in the application does.

    // Told whether responses bring ads and when canvases open and close; kept for every later
    // session. Held weakly.
    static void setAdShelfDelegate(TallyAdDelegate *delegate);
    // The banner of the hook in the view (attached, portrait, no refresh, animated canvas), the
    // same one for the same hook and view; with ads off an alert says so and there is none.
    static TallyAdView *getHook(const QString &hook, int x, int y, ui::View *view);
    static TallyAdView *getHook(const QString &hook, int x, int y, ui::View *view, bool attachToView,
                                const QString &orientation, const QString &canvasOrientation, bool autoRefresh,
                                bool canvasAnimated);
    // Shows the hook's next ad in the banner.
    static void updateHook(TallyAdView *banner);
    // The banner is no longer the hook's in its view.
    static void removeHook(TallyAdView *banner);
    static void openCatalog(const QString &hook, const QString &canvasOrientation, bool canvasAnimated);
    // Whether an offer of the hook was put into the container (never while ads are off); the
    // cookies go into its referral address.
    static bool getOffer(const QString &hook, TallyOfferContainer *container);
    static bool getOffer(const QString &hook, TallyOfferContainer *container, const QVariantMap &userCookies);

    // Back to the state at process start: pending work finished, no session, no heartbeat,
    // no observers, every option at its first value. Tests start each case from here.
    static void reset();
};
