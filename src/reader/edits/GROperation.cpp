/*
 * Builds one Reader edit call, sends it as a URL-encoded form POST and reports its end to the
 * delegate. A setFor… builder fills the endpoint and the form fields, and priority reads them back
 * to order stored edits. startExecute first runs any follow-up calls one at a time, each reporting
 * back to this operation, which sends its own call once the last of them has succeeded. The reply
 * handlers turn every status but 200 into an error, and they share one process-wide count of 400
 * replies that decides when a new edit token is requested.
 */
#include "reader/edits/GROperation.h"

#include "core/GRUtility.h"
#include "net/Endpoints.h"
#include "platform/foundation/Clock.h"
#include "reader/edits/GREditAccount.h"

int gBadRequestCount = 0;

namespace {

const QString kEditTag = QStringLiteral("/reader/api/0/edit-tag");
const QString kMarkAllAsRead = QStringLiteral("/reader/api/0/mark-all-as-read");
const QString kDisableTag = QStringLiteral("/reader/api/0/disable-tag");
const QString kSubscriptionEdit = QStringLiteral("/reader/api/0/subscription/edit");
const QString kRenameTag = QStringLiteral("/reader/api/0/rename-tag");
const QString kItemEdit = QStringLiteral("/reader/api/0/item/edit");

// Joined with a state name for the item-state edits and for priority's read test: "read" gives
// user/-/state/com.google/read.
const QString kStatePrefix = QStringLiteral("user/-/state/com.google/");

// This many HTTP 400 replies are let through (successes between them change nothing) before the
// next one asks for a new token: one refusal may be the edit's own fault, repeated ones point at
// a stale token.
constexpr int kBadRequestsBeforeNewToken = 3;

} // namespace

// The execute time is taken at creation. The token is read from the current account again just
// before sending, so a stored call goes out with the newer token.
GROperation::GROperation()
    : m_executeTime(foundation::Clock::current().now())
{
    if (GREditAccount *account = GREditAccount::current())
        setToken(account->token());
    setClient(QStringLiteral("Quillfeed"));
}

// The delegate is cleared and the calls of the operation and its follow-ups are cancelled, so
// nothing is reported from a destroyed operation.
GROperation::~GROperation()
{
    m_delegate = nullptr;
    stopExecute();
}

// A null value removes the key, while an empty one is sent as an empty field; setForMarkAllAsRead
// passes a null action, so its form has no "ac".
void GROperation::setField(const QString &key, const QString &value)
{
    if (value.isNull())
        m_params.remove(key);
    else
        m_params.insert(key, value);
}

QString GROperation::endpoint(const QString &path)
{
    return Endpoints::sharedInstance().url(Endpoints::Reader, path);
}

// MARK: builders

void GROperation::setForItemState(const QString &itemId, const QString &addOrRemove, const QString &state)
{
    // E.g. setForMarkAsRead(id) gives i = id, a = user/-/state/com.google/read and ac = edit.
    m_functionURL = endpoint(kEditTag);
    setEntry(itemId);
    setField(addOrRemove, kStatePrefix + state);
    setAction(QStringLiteral("edit"));
}

void GROperation::setForMarkAsRead(const QString &itemId)
{
    setForItemState(itemId, "a", "read");
}

void GROperation::setForMarkAsUnread(const QString &itemId)
{
    setForItemState(itemId, "r", "read");
}

void GROperation::setForMarkAsStarred(const QString &itemId)
{
    setForItemState(itemId, "a", "starred");
}

void GROperation::setForMarkAsUnstarred(const QString &itemId)
{
    setForItemState(itemId, "r", "starred");
}

void GROperation::setForMarkAsLike(const QString &itemId)
{
    setForItemState(itemId, "a", "like");
}

void GROperation::setForMarkAsUnlike(const QString &itemId)
{
    setForItemState(itemId, "r", "like");
}

void GROperation::setForMarkAsShared(const QString &itemId)
{
    setForItemState(itemId, "a", "broadcast");
}

void GROperation::setForMarkAsUnshared(const QString &itemId)
{
    setForItemState(itemId, "r", "broadcast");
}

void GROperation::setForAddToKeepUnread(const QString &itemId)
{
    setForItemState(itemId, "a", "kept-unread");
}

void GROperation::setForRemoveFromKeepUnread(const QString &itemId)
{
    setForItemState(itemId, "r", "kept-unread");
}

void GROperation::addFollowOperation(void (GROperation::*builder)(const QString &), const QString &itemId)
{
    // The follow-up gets the same item id and this operation as its delegate. Appending puts it
    // after earlier follow-ups, and startExecute sends it before this operation's own call.
    auto follow = create();
    (follow.get()->*builder)(itemId);
    follow->setDelegate(this);
    m_followOperations.append(std::move(follow));
}

void GROperation::setForKeepUnread(const QString &itemId)
{
    setForAddToKeepUnread(itemId);
    addFollowOperation(&GROperation::setForMarkAsUnread, itemId);
}

void GROperation::setForCancelKeepUnread(const QString &itemId)
{
    setForRemoveFromKeepUnread(itemId);
    addFollowOperation(&GROperation::setForMarkAsRead, itemId);
}

void GROperation::setForStreamEdit(const QString &path, const QString &streamId, const QString &action)
{
    m_functionURL = endpoint(path);
    setFeed(streamId);
    setAction(action);
}

void GROperation::setForMarkAllAsRead(const QString &tagId)
{
    // With a null action the form has no "ac" field.
    setForStreamEdit(kMarkAllAsRead, tagId, {});
}

void GROperation::setForDisableTag(const QString &tagId)
{
    setForStreamEdit(kDisableTag, tagId, QStringLiteral("disable-tags"));
}

void GROperation::setForSubscribeFeed(const QString &feedId, const QString &title)
{
    setForStreamEdit(kSubscriptionEdit, feedId, QStringLiteral("subscribe"));
    setTitle(title);
}

void GROperation::setForUnsubscribeFeed(const QString &feedId)
{
    setForStreamEdit(kSubscriptionEdit, feedId, QStringLiteral("unsubscribe"));
}

void GROperation::setForEditFeedTitle(const QString &feedId, const QString &title)
{
    setForStreamEdit(kSubscriptionEdit, feedId, QStringLiteral("edit"));
    setTitle(title);
}

void GROperation::setForEditFeedAddToFolder(const QString &feedId, const QString &folderId)
{
    setForStreamEdit(kSubscriptionEdit, feedId, QStringLiteral("edit"));
    setAdd(folderId);
}

void GROperation::setForEditFeedRemoveFromFolder(const QString &feedId, const QString &folderId)
{
    setForStreamEdit(kSubscriptionEdit, feedId, QStringLiteral("edit"));
    setRemove(folderId);
}

void GROperation::setForEditFolder(const QString &folderId, const QString &title)
{
    setForStreamEdit(kRenameTag, folderId, {});
    setTitle(title);
    // The dest label keeps the folder id up to its last "/": folder user/7/label/News with title
    // World gives user/7/label/World. A null result removes "dest".
    setDestLabel(labelIdWithTitle(folderId, title));
}

void GROperation::setForShareWithNotesTitle(const QString &title, const QString &url, const QString &sourceTitle,
                                            const QString &sourceURL, const QString &snippet,
                                            const QString &annotation, bool shared, bool linkify)
{
    m_functionURL = endpoint(kItemEdit);
    // A missing text is sent empty rather than leaving the field out.
    auto text = [](const QString &value) { return value.isNull() ? QStringLiteral("") : value; };
    m_params.insert("title", text(title));
    m_params.insert("url", text(url));
    m_params.insert("srcTitle", text(sourceTitle));
    m_params.insert("srcUrl", text(sourceURL));
    m_params.insert("snippet", text(snippet));
    m_params.insert("annotation", text(annotation));
    // Booleans go as the strings "true" and "false".
    m_params.insert("share", shared ? QStringLiteral("true") : QStringLiteral("false"));
    m_params.insert("linkify", linkify ? QStringLiteral("true") : QStringLiteral("false"));
}

QString GROperation::labelIdWithTitle(const QString &labelId, const QString &title)
{
    // With no slash, or a slash as the last character, there is no name part to replace, so the id
    // is null.
    const qsizetype slash = labelId.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || slash == labelId.size() - 1)
        return {};
    return labelId.left(slash + 1) + title;
}

// MARK: priority

int GROperation::priority() const
{
    // endsWith is used because the stored URL carries the configured base before the path.
    if (m_functionURL.endsWith(kSubscriptionEdit))
        return 1;
    if (m_functionURL.endsWith(kDisableTag))
        return 2;
    if (m_functionURL.endsWith(kMarkAllAsRead))
        return 3;
    if (m_functionURL.endsWith(kEditTag)) {
        const QString read = kStatePrefix + QStringLiteral("read");
        // The read state counts whether added or removed: mark-unread (r = …/read) gives 4, while
        // starred or kept-unread gives 5.
        return add() == read || remove() == read ? 4 : 5;
    }
    return 6;
}

bool GROperation::isRenameTag() const
{
    return m_functionURL.endsWith(kRenameTag);
}

// MARK: execution

void GROperation::startExecute()
{
    // Only the first pending follow-up is started. operationSucceedExecuted starts the next one
    // and, once none is left, this call.
    if (!m_followOperations.isEmpty()) {
        m_followOperations.first()->startExecute();
        return;
    }
    // A call already in flight is not sent a second time.
    if (m_httpRequest)
        return;
    if (GREditAccount *account = GREditAccount::current())
        setToken(account->token());

    QVariantMap form;
    // Each field value is URL-encoded with GRUtility::urlEncode before the POST.
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        form.insert(it.key(), GRUtility::urlEncode(it.value().toString()));
    m_httpRequest = std::make_unique<OWHttpRequest>(this);
    m_httpRequest->requestPOST(m_functionURL, form, headerFields());
}

void GROperation::stopExecute()
{
    // Follow-ups are stopped first. Clearing the request's delegate before cancel keeps the cancel
    // from calling back.
    for (const auto &follow : std::as_const(m_followOperations))
        follow->stopExecute();
    if (!m_httpRequest)
        return;
    m_httpRequest->setDelegate(nullptr);
    m_httpRequest->cancel();
    m_httpRequest.reset();
}

void GROperation::releaseRequest()
{
    // Runs inside the request's own callbacks. Clearing m_httpRequest before the delegate is told
    // makes isExecuting false and lets the delegate start the call again at once.
    if (m_httpRequest)
        m_httpRequest->setDelegate(nullptr);
    m_httpRequest.reset();
}

OWHttpRequest::HeaderFields GROperation::headerFields()
{
    GREditAccount *account = GREditAccount::current();
    return account ? account->headerFields() : OWHttpRequest::HeaderFields{};
}

QString GROperation::description() const
{
    QVariantMap shown = m_params;
    shown.remove("T");
    QStringList fields;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        fields.append(it.key() + " = " + it.value().toString());
    // The fields are listed in key order, joined by "; ".
    return QStringLiteral("functionURL = %1\n params = {%2}").arg(m_functionURL, fields.join(QStringLiteral("; ")));
}

void GROperation::requestSucceeded(OWHttpRequest *request)
{
    const int status = request->statusCode();
    // Only 200 counts as success. Any other status, e.g. 500, becomes an "http" error carrying the
    // status and the reply body.
    if (status == 200) {
        releaseRequest();
        if (m_delegate)
            m_delegate->operationSucceedExecuted(this);
        return;
    }
    const foundation::Error error(QStringLiteral("http"), status, QString::fromUtf8(request->receiveData()));
    if (status == 400) {
        // Starting from 0, the first three 400s raise the count to 1, 2 and 3. The fourth finds 3,
        // asks the current account for a token and resets the count to 0.
        if (gBadRequestCount < kBadRequestsBeforeNewToken) {
            ++gBadRequestCount;
        } else {
            if (GREditAccount *account = GREditAccount::current())
                account->requestToken();
            gBadRequestCount = 0;
        }
    }
    releaseRequest();
    if (m_delegate)
        m_delegate->operationFailedExecutedWithError(this, error);
}

void GROperation::requestFailed(OWHttpRequest *, const foundation::Error &error)
{
    releaseRequest();
    if (m_delegate)
        m_delegate->operationFailedExecutedWithError(this, error);
}

// MARK: follow-up calls

void GROperation::operationSucceedExecuted(GROperation *operation)
{
    // Keep the follow-up alive until its own reply handler has returned.
    std::shared_ptr<GROperation> ended;
    // For setForKeepUnread, the mark-unread follow-up succeeds and is taken out of the list; the
    // list is then empty, so this operation's own kept-unread call is sent.
    for (qsizetype i = 0; i < m_followOperations.size(); ++i) {
        if (m_followOperations.at(i).get() == operation) {
            ended = m_followOperations.takeAt(i);
            break;
        }
    }
    if (!m_followOperations.isEmpty())
        m_followOperations.first()->startExecute();
    else
        startExecute();
}

void GROperation::operationFailedExecutedWithError(GROperation *, const foundation::Error &error)
{
    // The refused follow-up stays in the list: whoever stores this call stores it too.
    if (m_delegate)
        m_delegate->operationFailedExecutedWithError(this, error);
}
