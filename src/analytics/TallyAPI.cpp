/*
 * The static analytics front end: every operation runs through whenAllowed, which checks the
 * send-usage default and swallows exceptions, then changes the shared options, the current
 * session, or both. startSession stores the key, starts the heartbeat and file cache, builds a
 * session through createAndSendSession, and then registers the life-cycle observers once; those
 * observers call pauseSession, resumeSession and endSession. pauseSession stamps s_pauseDate, and
 * resumeSession compares the time since then with the pause limit to choose between resuming and
 * saving the old session before starting a new one. reset waits for queued work, then returns
 * every singleton and option to its first state.
 */
#include "analytics/TallyAPI.h"

#include "analytics/TallyHeartBeater.h"
#include "analytics/TallyOptions.h"
#include "analytics/TallyPageViewDelegate.h"
#include "analytics/TallyUtil.h"
#include "analytics/ads/TallyAdProperties.h"
#include "analytics/ads/TallyFileCache.h"
#include "analytics/ads/TallyImageCache.h"
#include "analytics/adshelf/TallyAdAssignment.h"
#include "analytics/adshelf/TallyAdParser.h"
#include "analytics/adviews/TallyAdCanvasViewController.h"
#include "analytics/adviews/TallyAdEntryPoints.h"
#include "analytics/report/TallyDeviceIdentifier.h"
#include "analytics/session/TallyLimits.h"
#include "analytics/session/TallyPageViewCounter.h"
#include "analytics/session/TallySession.h"
#include "analytics/session/TallySessionStore.h"
#include "analytics/session/TallyWorkQueues.h"
#include "analytics/transport/TallyMainThreadWait.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/system/Application.h"

namespace {

// Time the last saves of a session get at the end before the process goes on without them.
constexpr std::chrono::seconds kFinalSavesLimit{3};
// A test's reset waits at most this long for sends it left running.
constexpr std::chrono::seconds kPendingWorkLimit{60};

// Time of the last pause. It stays invalid until the first pause and after reset; resumeSession
// then counts the pause as zero.
QDateTime s_pauseDate;
// Keeps the observers from being registered twice. Its address is also the observer token, so
// reset can remove exactly these observers and clear the flag.
bool s_observing = false;

TallyOptions &options()
{
    return TallyOptions::shared();
}

std::shared_ptr<TallySession> current()
{
    return TallySession::currentSession();
}

// Runs the work when the SDK is switched on; an exception ends it quietly.
void whenAllowed(const std::function<void()> &work)
{
    TallyUtil::guarded([&work] {
        if (TallyAPI::sendUsageInfo())
            work();
    });
}

void observeApplication()
{
    if (s_observing)
        return;
    s_observing = true;
    auto &center = foundation::NotificationCenter::defaultCenter();
    // Each handler ignores the notification's contents and just calls the matching static
    // operation.
    const auto observe = [&center](const char *name, void (*handler)()) {
        center.addObserver(&s_observing, QString::fromLatin1(name), nullptr, [handler](const auto &) { handler(); });
    };
    observe(sys::Application::kWillTerminateNotification, &TallyAPI::endSession);
    observe(sys::Application::kWillResignActiveNotification, &TallyAPI::pauseSession);
    observe(sys::Application::kDidBecomeActiveNotification, &TallyAPI::resumeSession);
}

// Copies the stored options into a new session, so settings made before it existed, or in an
// earlier session, carry over. Age is always copied, while user id and gender are copied only when
// set, so a null value leaves the session's own value alone.
void applyOptions(TallySession &session)
{
    session.setSessionReportsOnCloseEnabled(options().sessionReportsOnCloseEnabled);
    session.setSessionReportsOnPauseEnabled(options().sessionReportsOnPauseEnabled);
    session.setEventLoggingEnabled(options().eventLoggingEnabled);
    session.setAge(options().age);
    if (!options().userID.isNull())
        session.setUserID(options().userID);
    if (!options().gender.isNull())
        session.setGender(options().gender);
}

// The ad side of a new session: no assignments, the current parser empty, the previous one read
// back from the file cache. The image cache reads and may clear its folder and the previous
// parser reads its files, so both are made off the main thread, before the start send reads the
// image cache; the device id is read there too, for the ad addresses.
void recreateAdSide()
{
    TallyAdAssignment::recreateInstance();
    TallyWorkQueues::addArchiveWork([] {
        TallyImageCache::recreateInstanceWithFileCache(TallyFileCache::instance());
        TallyAdParser::recreateOldInstance();
        TallyDeviceIdentifier::identifier();
    });
    // The current parser is made right away on the calling thread. The delegate kept in the
    // options is set on it again, so a delegate set in an earlier session also serves this one.
    const std::shared_ptr<TallyAdParser> parser = TallyAdParser::recreateInstance();
    if (TallyAdDelegate *delegate = options().adDelegate.get())
        parser->setAdDelegate(delegate);
}

} // namespace

void TallyAPI::startSession(const QString &applicationKey)
{
    whenAllowed([&] {
        options().applicationKey = applicationKey;
        // Every start sets ads off again, whatever setAdShelfEnabled set before.
        options().adShelfEnabled = false;
        TallyHeartBeater::createAndStartInstance(HeartBeatIntervalSeconds);
        // This must come before createAndSendSession, because the archive work queued by
        // recreateAdSide builds the image cache from TallyFileCache::instance().
        TallyFileCache::createInstanceWithApiKey(applicationKey);
        createAndSendSession();
        observeApplication();
    });
}

void TallyAPI::createAndSendSession()
{
    whenAllowed([] {
        recreateAdSide();
        const std::shared_ptr<TallySession> session = TallySession::createActiveTallySession(options().applicationKey);
        // Options are applied before the send, so the first report already carries the user id,
        // gender and age.
        applyOptions(*session);
        TallySession::sendSessionsToServerForAdShelf();
    });
}

void TallyAPI::pauseSession()
{
    whenAllowed([] {
        // The time is stamped even when there is no session, so a later resume still measures from
        // this pause.
        s_pauseDate = foundation::Clock::current().now();
        const std::shared_ptr<TallySession> session = current();
        if (!session)
            return;
        session->pauseSession();
        // An open ad canvas is cancelled before the session ends and is sent.
        if (TallyAdCanvasViewController *canvas = TallyAdCanvasViewController::getOpenCanvasController())
            canvas->cancel();
        session->endSessionAndSend(false, false);
        if (session->sessionReportsOnPauseEnabled())
            TallySession::sendSessionsToServerForSessionPause();
    });
}

void TallyAPI::resumeSession()
{
    whenAllowed([] {
        // The pause in ms is compared with the limit in seconds times 1000, widened to qint64 so
        // large limits do not overflow int. For example, with a 30 s limit, a resume 45 s after
        // the pause gives 45000 > 30000, so the old session is saved and a new one made. A resume
        // 20 s after gives 20000, so the session resumes. With no earlier pause the value is 0,
        // which never starts a new session unless the limit is negative.
        const qint64 paused = s_pauseDate.isValid() ? s_pauseDate.msecsTo(foundation::Clock::current().now()) : 0;
        const std::shared_ptr<TallySession> session = current();
        if (paused > qint64(options().pauseSecondsBeforeStartingNewSession) * 1000) {
            if (session)
                session->saveSession();
            createAndSendSession();
        } else if (session) {
            session->resumeSession();
        }
    });
}

void TallyAPI::endSession()
{
    whenAllowed([] {
        if (const std::shared_ptr<TallySession> session = current()) {
            session->endSession();
            // Blocks the main thread until the archive queue is idle or 3 s have passed, whichever
            // comes first.
            TallyMainThreadWait::until(&TallyWorkQueues::isArchiveQueueIdle, kFinalSavesLimit);
        }
    });
}

QString TallyAPI::getTallyAgentVersion()
{
    return TallySession::getAgentVersion();
}

bool TallyAPI::sendUsageInfo()
{
    // Reads the whole defaults dictionary on each call, so a change to the key takes effect on the
    // next operation.
    const QVariantMap defaults = foundation::UserDefaults::standardUserDefaults().dictionaryRepresentation();
    const auto found = defaults.constFind(SendUsageInfoKey);
    // An absent key means on; a present one is read as a boolean.
    return found == defaults.cend() || foundation::boolValue(*found);
}

void TallyAPI::setAppVersion(const QString &version)
{
    whenAllowed([&] {
        // Once a session exists, the version is left as it was and only the alert is shown.
        if (current())
            TallyUtil::showAlert(QStringLiteral("TallyAPI: Please call setAppVersion before startSession."));
        else
            options().appVersion = version;
    });
}

QString TallyAPI::appVersion()
{
    return options().appVersion;
}

void TallyAPI::setAdShelfEnabled(bool enabled)
{
    whenAllowed([&] { options().adShelfEnabled = enabled; });
}

bool TallyAPI::adShelfEnabled()
{
    return options().adShelfEnabled;
}

bool TallyAPI::udidEnabled()
{
    return options().udidEnabled;
}

void TallyAPI::setPauseSecondsBeforeStartingNewSession(int seconds)
{
    whenAllowed([&] { options().pauseSecondsBeforeStartingNewSession = seconds; });
}

void TallyAPI::setSessionReportsOnCloseEnabled(bool enabled)
{
    whenAllowed([&] {
        // Stored for later sessions and also pushed to the running one. The two setters that
        // follow work the same way.
        options().sessionReportsOnCloseEnabled = enabled;
        if (const auto session = current())
            session->setSessionReportsOnCloseEnabled(enabled);
    });
}

void TallyAPI::setSessionReportsOnPauseEnabled(bool enabled)
{
    whenAllowed([&] {
        options().sessionReportsOnPauseEnabled = enabled;
        if (const auto session = current())
            session->setSessionReportsOnPauseEnabled(enabled);
    });
}

void TallyAPI::setEventLoggingEnabled(bool enabled)
{
    whenAllowed([&] {
        options().eventLoggingEnabled = enabled;
        if (const auto session = current())
            session->setEventLoggingEnabled(enabled);
    });
}

void TallyAPI::setServerURL(const QString &url)
{
    whenAllowed([&] { options().serverURL = url; });
}

QString TallyAPI::serverURL()
{
    return options().serverURL;
}

void TallyAPI::setCanvasURL(const QString &url)
{
    whenAllowed([&] { options().canvasURL = url; });
}

QString TallyAPI::canvasURL()
{
    return options().canvasURL;
}

void TallyAPI::setLandscapeCanvasURL(const QString &url)
{
    whenAllowed([&] { options().landscapeCanvasURL = url; });
}

QString TallyAPI::landscapeCanvasURL()
{
    return options().landscapeCanvasURL;
}

void TallyAPI::setAppStoreURL(const QString &url)
{
    whenAllowed([&] { options().appStoreURL = url; });
}

QString TallyAPI::appStoreURL()
{
    return options().appStoreURL;
}

void TallyAPI::setSavedResponseURL(const QString &url)
{
    whenAllowed([&] { options().savedResponseURL = url; });
}

QString TallyAPI::savedResponseURL()
{
    return options().savedResponseURL;
}

void TallyAPI::setShowErrorInLogEnabled(bool enabled)
{
    whenAllowed([&] { TallyUtil::setShowErrorInLogEnabled(enabled); });
}

void TallyAPI::setMaxSessionsSaved(int count)
{
    whenAllowed([&] { TallySessionStore::setMaxSessions(count); });
}

void TallyAPI::logEvent(const QString &name, bool timed)
{
    whenAllowed([&] {
        if (const auto session = current())
            session->recordEvent(name, std::nullopt, timed);
    });
}

void TallyAPI::logEvent(const QString &name, const QVariantMap &parameters, bool timed)
{
    whenAllowed([&] {
        if (const auto session = current())
            session->recordEvent(name, parameters, timed);
    });
}

void TallyAPI::endTimedEvent(const QString &name, const TallyEvent::Parameters &parameters)
{
    whenAllowed([&] {
        if (const auto session = current())
            session->endTimedEvent(name, parameters);
    });
}

void TallyAPI::logError(const QString &errorId, const QString &message, const std::exception *exception)
{
    whenAllowed([&] {
        if (const auto session = current())
            session->recordError(errorId, message, exception);
    });
}

void TallyAPI::logError(const QString &errorId, const QString &message, const foundation::Error &error)
{
    whenAllowed([&] {
        if (const auto session = current())
            session->recordError(errorId, message, error);
    });
}

void TallyAPI::countPageView()
{
    whenAllowed([] {
        if (const auto session = current())
            session->maybeIncrementPageView();
    });
}

TallyPageViewDelegate *TallyAPI::countPageViews(QObject *controller)
{
    TallyPageViewDelegate *proxy = nullptr;
    // Stays null when the SDK is switched off.
    whenAllowed([&] { proxy = TallyPageViewDelegate::createDelegateOnTarget(controller); });
    return proxy;
}

void TallyAPI::setUserID(const QString &userID)
{
    whenAllowed([&] {
        if (const auto session = current())
            session->setUserID(userID);
        // Kept in the options as well, so applyOptions gives the same id to every later session.
        options().userID = userID;
    });
}

void TallyAPI::setGender(const QString &gender)
{
    whenAllowed([&] {
        if (const auto session = current())
            session->setGender(gender);
        options().gender = gender;
    });
}

void TallyAPI::setAge(int years)
{
    whenAllowed([&] {
        options().age = years;
        if (const auto session = current())
            session->setAge(years);
    });
}

void TallyAPI::reset()
{
    // Waits first, for at most 60 s, so queued work ends before anything is torn down. reset does
    // not go through whenAllowed, so it runs even while the SDK is switched off.
    TallyMainThreadWait::until(&TallyWorkQueues::isIdle, kPendingWorkLimit);
    foundation::NotificationCenter::defaultCenter().removeObserver(&s_observing);
    s_observing = false;
    s_pauseDate = QDateTime();
    TallyHeartBeater::destroyInstance();
    TallyImageCache::destroyInstance();
    TallyFileCache::destroyInstance();
    TallyAdParser::destroyInstances();
    TallyAdAssignment::destroyInstance();
    TallyAdProperties::reset();
    TallySession::forgetCurrentSession();
    TallyPageViewCounter::reset();
    // The saved-session cap goes back to its default limit, undoing setMaxSessionsSaved.
    TallySessionStore::setMaxSessions(TallyLimits::MAX_SESSIONS);
    TallyUtil::setShowErrorInLogEnabled(false);
    // Replaces every option with a default-constructed value, including the stored delegate, user
    // id and application key.
    options() = TallyOptions();
}

void TallyAPI::setAdShelfDelegate(TallyAdDelegate *delegate)
{
    whenAllowed([&] {
        // Set on the current parser now and stored in the options, so recreateAdSide sets it on
        // the parser of each later session.
        TallyAdParser::instance()->setAdDelegate(delegate);
        options().adDelegate = delegate;
    });
}

TallyAdView *TallyAPI::getHook(const QString &hook, int x, int y, ui::View *view)
{
    // Attached to the view, portrait for both banner and canvas, no auto refresh, and an animated
    // canvas.
    return getHook(hook, x, y, view, true, QStringLiteral("portrait"), QStringLiteral("portrait"), false, true);
}

TallyAdView *TallyAPI::getHook(const QString &hook, int x, int y, ui::View *view, bool attachToView,
                               const QString &orientation, const QString &canvasOrientation, bool autoRefresh,
                               bool canvasAnimated)
{
    // Stays null when the SDK is switched off, so callers must handle a null banner.
    TallyAdView *banner = nullptr;
    whenAllowed([&] {
        banner = TallyAdEntryPoints::getHook(hook, x, y, view, attachToView, orientation, canvasOrientation,
                                             autoRefresh, canvasAnimated);
    });
    return banner;
}

void TallyAPI::updateHook(TallyAdView *banner)
{
    whenAllowed([&] { TallyAdEntryPoints::updateHook(banner); });
}

void TallyAPI::removeHook(TallyAdView *banner)
{
    whenAllowed([&] { TallyAdEntryPoints::removeHook(banner); });
}

void TallyAPI::openCatalog(const QString &hook, const QString &canvasOrientation, bool canvasAnimated)
{
    whenAllowed([&] { TallyAdEntryPoints::openCatalog(hook, canvasOrientation, canvasAnimated); });
}

bool TallyAPI::getOffer(const QString &hook, TallyOfferContainer *container)
{
    // Checks the default directly rather than through whenAllowed, and returns false without
    // consulting the entry points when the SDK is off.
    return sendUsageInfo() && TallyAdEntryPoints::getOffer(hook, container);
}

bool TallyAPI::getOffer(const QString &hook, TallyOfferContainer *container, const QVariantMap &userCookies)
{
    return sendUsageInfo() && TallyAdEntryPoints::getOffer(hook, container, userCookies);
}
