#include "analytics/TallyAPI.h"

#include "analytics/TallyHeartBeater.h"
#include "analytics/TallyOptions.h"
#include "analytics/TallyPageViewDelegate.h"
#include "analytics/TallyUtil.h"
#include "analytics/ads/TallyFileCache.h"
#include "analytics/ads/TallyImageCache.h"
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
#include "platform/ui/controllers/AlertView.h"

namespace {

// Time the last saves of a session get at the end before the process goes on without them.
constexpr std::chrono::seconds kFinalSavesLimit{3};
// A test's reset waits at most this long for sends it left running.
constexpr std::chrono::seconds kPendingWorkLimit{60};

QDateTime s_pauseDate;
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

// Frees an alert once it is gone; the alerts of the SDK have no delegate of their own.
class AlertReleaser : public ui::AlertViewDelegate {
public:
    void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int) override { alert->deleteLater(); }
};

void showAlert(const QString &message)
{
    static AlertReleaser releaser;
    (new ui::AlertView(QStringLiteral(""), message, &releaser, QStringLiteral("Cancel")))->show();
}

void observeApplication()
{
    if (s_observing)
        return;
    s_observing = true;
    auto &center = foundation::NotificationCenter::defaultCenter();
    const auto observe = [&center](const char *name, void (*handler)()) {
        center.addObserver(&s_observing, QString::fromLatin1(name), nullptr, [handler](const auto &) { handler(); });
    };
    observe(sys::Application::kWillTerminateNotification, &TallyAPI::endSession);
    observe(sys::Application::kWillResignActiveNotification, &TallyAPI::pauseSession);
    observe(sys::Application::kDidBecomeActiveNotification, &TallyAPI::resumeSession);
}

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

} // namespace

void TallyAPI::startSession(const QString &applicationKey)
{
    whenAllowed([&] {
        options().applicationKey = applicationKey;
        options().adShelfEnabled = false;
        TallyHeartBeater::createAndStartInstance(HeartBeatIntervalSeconds);
        TallyFileCache::createInstanceWithApiKey(applicationKey);
        createAndSendSession();
        observeApplication();
    });
}

void TallyAPI::createAndSendSession()
{
    whenAllowed([] {
        // The image cache reads and may clear its folder, so it is made again off the main thread,
        // before the start send reads it.
        TallyWorkQueues::addArchiveWork([] { TallyImageCache::recreateInstanceWithFileCache(TallyFileCache::instance()); });
        const std::shared_ptr<TallySession> session = TallySession::createActiveTallySession(options().applicationKey);
        applyOptions(*session);
        TallySession::sendSessionsToServerForAdShelf();
    });
}

void TallyAPI::pauseSession()
{
    whenAllowed([] {
        s_pauseDate = foundation::Clock::current().now();
        const std::shared_ptr<TallySession> session = current();
        if (!session)
            return;
        session->pauseSession();
        session->endSessionAndSend(false, false);
        if (session->sessionReportsOnPauseEnabled())
            TallySession::sendSessionsToServerForSessionPause();
    });
}

void TallyAPI::resumeSession()
{
    whenAllowed([] {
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
    const QVariantMap defaults = foundation::UserDefaults::standardUserDefaults().dictionaryRepresentation();
    const auto found = defaults.constFind(SendUsageInfoKey);
    return found == defaults.cend() || foundation::boolValue(*found);
}

void TallyAPI::setAppVersion(const QString &version)
{
    whenAllowed([&] {
        if (current())
            showAlert(QStringLiteral("TallyAPI: Please call setAppVersion before startSession."));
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
    whenAllowed([&] { proxy = TallyPageViewDelegate::createDelegateOnTarget(controller); });
    return proxy;
}

void TallyAPI::setUserID(const QString &userID)
{
    whenAllowed([&] {
        if (const auto session = current())
            session->setUserID(userID);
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
    TallyMainThreadWait::until(&TallyWorkQueues::isIdle, kPendingWorkLimit);
    foundation::NotificationCenter::defaultCenter().removeObserver(&s_observing);
    s_observing = false;
    s_pauseDate = QDateTime();
    TallyHeartBeater::destroyInstance();
    TallyImageCache::destroyInstance();
    TallyFileCache::destroyInstance();
    TallySession::forgetCurrentSession();
    TallyPageViewCounter::reset();
    TallySessionStore::setMaxSessions(TallyLimits::MAX_SESSIONS);
    TallyUtil::setShowErrorInLogEnabled(false);
    options() = TallyOptions();
}
