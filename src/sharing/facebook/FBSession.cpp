/*
 * Keeps the process-wide session pointer, stores and restores the signed-in user's session under
 * the configuration's keys, tells delegates of sign-in and sign-out, and paces REST requests.
 * performRequest counts the requests started within BurstWindow of a burst's first one. Past
 * BurstLimit, a request goes into a queue of guarded pointers. A single-shot timer, set for the
 * rest of the window, flushes that queue and sets itself again whenever the next burst fills up.
 * Each notification loops over a copy of the delegate list.
 */
#include "sharing/facebook/FBSession.h"

#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/web/WebCookies.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/facebook/FBRequest.h"
#include "sharing/facebook/FBSessionDelegate.h"

namespace {
// Set by the first session constructed or by setSession, and cleared only by the destructor of the
// session it points to.
FBSession *processSession = nullptr;

GRConfiguration &settings()
{
    return *GRConfiguration::sharedInstance();
}

QDateTime now()
{
    return foundation::Clock::current().now();
}
} // namespace

FBSession *FBSession::session()
{
    return processSession;
}

void FBSession::setSession(FBSession *session)
{
    processSession = session;
}

FBSession::FBSession(const QString &apiKey, const QString &apiSecret, FBSessionDelegate *delegate)
    : m_apiKey(apiKey), m_apiSecret(apiSecret)
{
    if (delegate)
        m_delegates << delegate;
    // Later sessions do not replace the first; they serve the process only through setSession.
    if (!processSession)
        processSession = this;
}

FBSession::~FBSession()
{
    // A different session installed by setSession stays in place.
    if (processSession == this)
        processSession = nullptr;
}

QString FBSession::apiURL()
{
    return Endpoints::sharedInstance().url(GRShareEndpoints::FacebookRest, QStringLiteral("/restserver.php"));
}

void FBSession::addDelegate(FBSessionDelegate *delegate)
{
    if (delegate && !m_delegates.contains(delegate))
        m_delegates << delegate;
}

void FBSession::removeDelegate(FBSessionDelegate *delegate)
{
    m_delegates.removeAll(delegate);
}

void FBSession::begin(quint64 uid, const QString &sessionKey, const QString &sessionSecret, const QDateTime &expires)
{
    // Delegates are not told here; only resume notifies sessionDidLogin.
    m_uid = uid;
    m_sessionKey = sessionKey;
    m_sessionSecret = sessionSecret;
    m_expirationDate = expires;
    save();
}

bool FBSession::resume()
{
    const quint64 uid = quint64(settings().integerForKey(UserIdKey));
    // A stored user id of zero is what unsave writes, so it reads as no saved session, and the
    // in-memory key becomes absent so isConnected is false.
    if (uid == 0) {
        m_sessionKey.reset();
        m_sessionSecret.clear();
        m_expirationDate = {};
        return false;
    }
    m_uid = uid;
    // A missing stored key reads as an empty string, which still counts as connected.
    m_sessionKey = settings().valueForKey(SessionKeyKey).toString();
    m_sessionSecret = settings().valueForKey(SessionSecretKey).toString();
    // An expired session is resumed as it is: the service refuses it and the user signs in again.
    m_expirationDate = settings().valueForKey(ExpiresKey).toDateTime();
    // A delegate may remove itself while it is told.
    for (FBSessionDelegate *delegate : QList(m_delegates))
        delegate->sessionDidLogin(this, m_uid);
    return true;
}

void FBSession::save()
{
    // The unsigned id is stored as a signed integer and cast back in resume.
    settings().setValue(qint64(m_uid), UserIdKey);
    settings().setValue(m_sessionKey.value_or(QString()), SessionKeyKey);
    settings().setValue(m_sessionSecret, SessionSecretKey);
    // A session without expiry is stored with the current time, so resuming it gives a date
    // already passed.
    settings().setValue(m_expirationDate.isValid() ? m_expirationDate : now(), ExpiresKey);
}

void FBSession::unsave()
{
    settings().setValue(qint64(0), UserIdKey);
    settings().setValue(QString(), SessionKeyKey);
    settings().setValue(QString(), SessionSecretKey);
    settings().setValue(now(), ExpiresKey);
}

void FBSession::logout()
{
    // Delegates hear of a logout only when a session key is held, but the stored values are
    // cleared in every case.
    if (m_sessionKey) {
        for (FBSessionDelegate *delegate : QList(m_delegates))
            delegate->sessionWillLogout(this, m_uid);
        clearCookies();
        // Runs after clearCookies, so whatever its resume loaded from storage is dropped before
        // sessionDidLogout.
        forgetSession();
        for (FBSessionDelegate *delegate : QList(m_delegates))
            delegate->sessionDidLogout(this);
    }
    unsave();
}

void FBSession::forgetSession()
{
    m_uid = 0;
    m_sessionKey.reset();
    m_sessionSecret.clear();
    m_expirationDate = {};
}

void FBSession::cancelLogin()
{
    // Any key, even an empty one, keeps sessionDidNotLogin from being sent.
    if (isConnected())
        return;
    for (FBSessionDelegate *delegate : QList(m_delegates))
        delegate->sessionDidNotLogin(this);
}

void FBSession::clearCookies()
{
    // The web login of the dialogs' pages is forgotten with it.
    const QString webHost = QUrl(Endpoints::sharedInstance().url(GRShareEndpoints::FacebookWeb, QString())).host();
    ui::WebCookies::deleteCookiesForHost(ui::WebContentPolicy::ServiceDialogs, webHost);
    resume();
}

void FBSession::send(FBRequest *request)
{
    performRequest(request, true);
}

// Example with BurstLimit 3: a request at 0 ms starts a burst with count 1. Requests at 500 and
// 1000 ms raise the count to 2 and 3 and start. One at 1500 ms raises it to 4, so it is queued and
// false is returned. A request at 2000 ms or later starts a new burst.
bool FBSession::performRequest(FBRequest *request, bool enqueue)
{
    // Requests started in the same instant as the first of a burst belong to it too.
    const bool inBurst = m_lastRequestTime.isValid() && m_lastRequestTime.msecsTo(now()) < BurstWindow.count();
    if (inBurst) {
        // The count keeps growing on refusals, so every further request in the same window is
        // refused too.
        if (++m_requestBurstCount > BurstLimit) {
            if (enqueue)
                enqueueRequest(request);
            // With enqueue false the caller keeps the request itself; flushRequestQueue leaves it
            // at the head of the queue.
            return false;
        }
        request->connect();
        return true;
    }
    request->connect();
    m_requestBurstCount = 1;
    // The burst's start is taken from the request's timestamp, read only after connect() has run.
    m_lastRequestTime = request->timestamp();
    return true;
}

void FBSession::enqueueRequest(FBRequest *request)
{
    m_requestQueue << request;
    startFlushTimer();
}

void FBSession::startFlushTimer()
{
    // Only one timer runs at a time; requests queued meanwhile wait for it.
    if (m_requestTimer.isActive())
        return;
    // The time left in the window, not below zero: a burst begun 1500 ms ago gives 500 ms.
    const qint64 left = std::max<qint64>(0, BurstWindow.count() - m_lastRequestTime.msecsTo(now()));
    m_requestTimer = foundation::Timer::singleShot(std::chrono::milliseconds(left), [this] { flushRequestQueue(); });
}

void FBSession::flushRequestQueue()
{
    // Starts queued requests in order; the first one refused sets the timer again and stops the
    // loop, so the order is kept.
    while (!m_requestQueue.isEmpty()) {
        FBRequest *request = m_requestQueue.first();
        // The QPointer turns null when its FBRequest is destroyed.
        if (!request) { // destroyed while it waited
            m_requestQueue.removeFirst();
            continue;
        }
        if (!performRequest(request, false)) {
            startFlushTimer();
            return;
        }
        // Removed only once started, so a refused request stays first.
        m_requestQueue.removeFirst();
    }
}
