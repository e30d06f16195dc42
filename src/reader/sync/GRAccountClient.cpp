/*
 * Drives one account's traffic with the reader service: sign-in, then an edit token, then list
 * requests. Each request is an OWHttpRequest owned in m_requests, and its context holds its kind
 * and the session it was sent in. requestSucceeded and requestFailed take a finished request out
 * of m_requests and dispatch on its kind. A login reply stores Auth and runs the account, a token
 * reply resumes queued edits, and list bodies go to the merge. A 401 or 403 on a token or
 * account-list call signs in once more; a second refusal is reported as a failed sign-in.
 */
#include "reader/sync/GRAccountClient.h"

#include "core/GRConfiguration.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/system/UrlConnection.h"
#include "reader/GRAccount.h"
#include "reader/GRAccountDelegate.h"
#include "reader/sync/GRClientLogin.h"
#include "reader/GRErrorManager.h"
#include "reader/sync/GRListMerge.h"

#include <utility>

namespace {

const QString kStatus = QStringLiteral("status");
const QString kParams = QStringLiteral("params");
const QString kSession = QStringLiteral("session");

// A reply that is not a sign-in answer (a network's own login page, say).
constexpr int kBadServerResponse = -1011;

// Recommendations ask for JSON in the path, and unread counts get JSON through parameters added in
// requestList. The other lists ask for XML, and an unknown kind gets an empty path.
QString listPath(int kind)
{
    switch (kind) {
    case GRAccount::Recommendations:
        return QStringLiteral("/reader/api/0/recommendation/list?n=1000&output=json");
    case GRAccount::SubscriptionList:
        return QStringLiteral("/reader/api/0/subscription/list?output=xml");
    case GRAccount::TagList:
        return QStringLiteral("/reader/api/0/tag/list?output=xml");
    case GRAccount::FriendList:
        return QStringLiteral("/reader/api/0/friend/list?output=xml");
    case GRAccount::UnreadCounts:
        return QStringLiteral("/reader/api/0/unread-count");
    default:
        return {};
    }
}

// Both read back the context that startRequest stored; a missing entry reads as 0.
int kindOf(const OWHttpRequest *request)
{
    return request->extraData().toMap().value(kStatus).toInt();
}

int sessionOf(const OWHttpRequest *request)
{
    return request->extraData().toMap().value(kSession).toInt();
}

// The lists every sync needs. Recommendations are not among them: services without them may
// refuse them whoever asks.
bool isAccountList(int kind)
{
    return kind == GRAccount::TagList || kind == GRAccount::FriendList || kind == GRAccount::SubscriptionList
        || kind == GRAccount::UnreadCounts;
}

// The service no longer takes the account's sign-in (a changed password, a revoked session).
bool isRefusedSignIn(int kind, int statusCode)
{
    return (kind == GRAccount::Token || isAccountList(kind)) && (statusCode == 401 || statusCode == 403);
}

} // namespace

GRAccountClient::GRAccountClient(GRAccount &account, GRListMerge &merge)
    : m_account(account), m_merge(merge)
{
}

GRAccountClient::~GRAccountClient()
{
    cancelAll();
}

void GRAccountClient::run()
{
    // A stored sign-in skips straight to fetching an edit token.
    if (m_account.isLogin())
        requestToken();
    else
        login();
}

void GRAccountClient::refresh()
{
    // When signed in, a token is only requested while the account is Idle, so a refresh during a
    // running request does nothing.
    if (!m_account.isLogin())
        login();
    else if (m_account.status() == GRAccount::Idle)
        requestToken();
}

OWHttpRequest &GRAccountClient::startRequest(QVariantMap context)
{
    // The session is stamped at send time so a later refusal can be matched against the sign-in
    // then in use.
    context.insert(kSession, m_session);
    m_requests.push_back(std::make_unique<OWHttpRequest>(this, context));
    return *m_requests.back();
}

void GRAccountClient::login()
{
    // Prevents a second sign-in request while one is already under way.
    if (m_account.status() == GRAccount::SigningIn)
        return;
    m_account.setStatus(GRAccount::SigningIn);
    const QVariantMap parameters = GRClientLogin::parameters(m_account.fullEmail(), m_account.password());
    OWHttpRequest &request = startRequest({{kStatus, GRAccount::SigningIn}, {kParams, parameters}});
    GRClientLogin::start(request, parameters);
}

void GRAccountClient::requestToken()
{
    m_account.setStatus(GRAccount::Token);
    const QVariantMap parameters{{QStringLiteral("client"), QStringLiteral("Quillfeed")}};
    OWHttpRequest &request = startRequest({{kStatus, GRAccount::Token}, {kParams, parameters}});
    request.requestGET(Endpoints::sharedInstance().url(Endpoints::Reader, QStringLiteral("/reader/api/0/token")),
                       parameters, m_account.headerFields());
    // No queued edit starts before the new token is in.
    m_account.suspendOperations();
}

void GRAccountClient::requestList(int kind)
{
    m_account.setStatus(kind);
    QVariantMap parameters;
    if (kind == GRAccount::UnreadCounts) {
        parameters.insert(QStringLiteral("output"), QStringLiteral("json"));
        // The current time in milliseconds is sent as ck, so consecutive unread-count requests
        // carry different parameters.
        parameters.insert(QStringLiteral("ck"), foundation::Clock::current().now().toMSecsSinceEpoch());
    }
    OWHttpRequest &request = startRequest({{kStatus, kind}});
    request.requestGET(Endpoints::sharedInstance().url(Endpoints::Reader, listPath(kind)), parameters,
                       m_account.headerFields());
}

void GRAccountClient::cancelAll()
{
    m_signingInAgain = false;
    for (const std::unique_ptr<OWHttpRequest> &request : m_requests) {
        // The client stops being the request's delegate before the request is canceled.
        request->setDelegate(nullptr);
        request->cancel();
    }
    m_requests.clear();
}

std::unique_ptr<OWHttpRequest> GRAccountClient::takeRequest(OWHttpRequest *request)
{
    for (auto it = m_requests.begin(); it != m_requests.end(); ++it) {
        if (it->get() == request) {
            std::unique_ptr<OWHttpRequest> taken = std::move(*it);
            m_requests.erase(it);
            return taken;
        }
    }
    // Returns null for a request that is not in the list, such as one already taken.
    return {};
}

void GRAccountClient::requestSucceeded(OWHttpRequest *request)
{
    // Held until the reply is handled: a delegate call may cancel every other request.
    const std::unique_ptr<OWHttpRequest> finished = takeRequest(request);
    const int kind = kindOf(request);
    const QByteArray body = request->receiveData();
    // Any status other than 200 is a failure, with the reply body as the error text.
    if (request->statusCode() != 200) {
        const foundation::Error error(QStringLiteral("http"), request->statusCode(), QString::fromUtf8(body));
        if (!isRefusedSignIn(kind, request->statusCode()))
            failRequest(kind, error);
        else if (sessionOf(request) == m_session && m_account.isLogin())
            signInAgain(error);
        // Else it was sent with a sign-in that is gone: the sign-in under way, or made since,
        // answers for it.
        return;
    }
    switch (kind) {
    case GRAccount::SigningIn:
        handleLoginReply(body);
        break;
    case GRAccount::Token:
        handleTokenReply(body);
        break;
    case GRAccount::TagList:
    case GRAccount::FriendList:
    case GRAccount::SubscriptionList:
    case GRAccount::UnreadCounts:
    case GRAccount::Recommendations:
        // Only account lists clear the flag; a recommendations reply says nothing about the
        // sign-in.
        if (isAccountList(kind))
            m_signingInAgain = false; // the service takes the sign-in
        m_merge.parse(kind, request->extraData(), body);
        break;
    default:
        break;
    }
}

void GRAccountClient::requestFailed(OWHttpRequest *request, const foundation::Error &error)
{
    // kindOf still reads request, which finished keeps alive until this method returns.
    const std::unique_ptr<OWHttpRequest> finished = takeRequest(request);
    failRequest(kindOf(request), error);
}

void GRAccountClient::handleLoginReply(const QByteArray &body)
{
    const QString auth = GRClientLogin::parseLoginString(QString::fromUtf8(body)).value(QStringLiteral("Auth")).toString();
    if (auth.isEmpty()) {
        // Signing in again at once would only loop: it is a failed sign-in.
        failRequest(GRAccount::SigningIn,
                    foundation::Error(sys::UrlConnection::ErrorDomain, kBadServerResponse,
                                      QStringLiteral("The sign-in reply holds no Auth value.")));
        return;
    }
    setAuth(auth);
    m_account.setIsValid(true);
    m_account.setStatus(GRAccount::Idle);
    GRConfiguration::sharedInstance()->synchronize();
    if (GRAccountDelegate *delegate = m_account.delegate())
        delegate->accountDidLogin(&m_account);
    m_account.run();
}

void GRAccountClient::signInAgain(const foundation::Error &refusal)
{
    // The queued edits stay stored: the token of the new sign-in sends them.
    setAuth({});
    // std::exchange returns the old flag. It is false on the first refusal, and true if a refusal
    // comes again before any account list is answered.
    if (std::exchange(m_signingInAgain, true)) {
        // Refused again though signed in anew with the stored credentials: they are no good.
        m_signingInAgain = false;
        failRequest(GRAccount::SigningIn, refusal);
        return;
    }
    login();
}

void GRAccountClient::setAuth(const QString &auth)
{
    m_account.setAuth(auth);
    // Raising the session makes every request sent earlier count as stale in requestSucceeded.
    ++m_session;
}

void GRAccountClient::handleTokenReply(const QByteArray &body)
{
    m_account.setToken(QString::fromUtf8(body));
    m_account.setStatus(GRAccount::Idle);
    m_account.retryUnfinishedOperations();
    m_account.resumeOperations();
}

void GRAccountClient::failRequest(int kind, const foundation::Error &error)
{
    if (kind == GRAccount::SigningIn) {
        // A failed sign-in ends the retry, so a later refusal signs in again instead of failing at
        // once.
        m_signingInAgain = false;
        if (GRAccountDelegate *delegate = m_account.delegate())
            delegate->accountDidFailLoginWithError(&m_account, error);
        // Only these two error codes raise an alert for a failed sign-in; other sign-in errors go
        // only to the delegate.
        if (error.code() == -1009 || error.code() == 22)
            GRErrorManager::sharedInstance().showAlertWithError(error, kind);
    } else if (isAccountList(kind)) {
        GRErrorManager::sharedInstance().showAlertWithError(error, kind);
    }
    // The status returns to Idle whatever the kind, so a later refresh can ask for a token again.
    m_account.setStatus(GRAccount::Idle);
    // The delegate is read again here rather than reusing the one fetched in the sign-in branch
    // above.
    if (GRAccountDelegate *current = m_account.delegate())
        current->accountDidFailRequestError(&m_account, kind, error);
}
