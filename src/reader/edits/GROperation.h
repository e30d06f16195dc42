#pragma once

#include "net/OWHttpRequest.h"
#include "net/OWHttpRequestDelegate.h"
#include "reader/edits/GROperationDelegate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

// HTTP 400 replies to edit calls, counted across the process modulo 4: every fourth asks the
// current account for a new edit token. A success never resets it.
extern int gBadRequestCount;

// One edit call to the Reader API: a form POST of its fields with the edit token "T" and
// "client", made by one of the setFor… builders. Calls in followOperations go first, one after
// the other; the operation is their delegate and sends its own call once they have all succeeded.
// A follow-up leaves the list once it has succeeded, so the list always holds the calls still
// to be sent.
//
// Main thread only. Held by std::shared_ptr; the delegate is not owned and is told once when
// the call has ended.
class GROperation : public OWHttpRequestDelegate, public GROperationDelegate {
public:
    static inline const QString ReadState = QStringLiteral("user/-/state/com.google/read");

    // Empty fields but the current account's token and "client"; made now.
    GROperation();
    ~GROperation() override;
    GROperation(const GROperation &) = delete;
    GROperation &operator=(const GROperation &) = delete;

    static std::shared_ptr<GROperation> create() { return std::make_shared<GROperation>(); }

    const QString &functionURL() const { return m_functionURL; }
    void setFunctionURL(const QString &functionURL) { m_functionURL = functionURL; }
    const QVariantMap &params() const { return m_params; }
    void setParams(const QVariantMap &params) { m_params = params; }
    const QList<std::shared_ptr<GROperation>> &followOperations() const { return m_followOperations; }
    GROperationDelegate *delegate() const { return m_delegate; }
    void setDelegate(GROperationDelegate *delegate) { m_delegate = delegate; }
    const QDateTime &executeTime() const { return m_executeTime; }
    void setExecuteTime(const QDateTime &executeTime) { m_executeTime = executeTime; }
    int retryCount() const { return m_retryCount; }
    void setRetryCount(int retryCount) { m_retryCount = retryCount; }
    const QString &tagId() const { return m_tagId; }
    void setTagId(const QString &tagId) { m_tagId = tagId; }

    // Form fields; setting a null string removes the field.
    QString token() const { return field("T"); }
    void setToken(const QString &token) { setField("T", token); }
    QString client() const { return field("client"); }
    void setClient(const QString &client) { setField("client", client); }
    QString feed() const { return field("s"); }
    void setFeed(const QString &feed) { setField("s", feed); }
    QString entry() const { return field("i"); }
    void setEntry(const QString &entry) { setField("i", entry); }
    QString title() const { return field("t"); }
    void setTitle(const QString &title) { setField("t", title); }
    QString add() const { return field("a"); }
    void setAdd(const QString &add) { setField("a", add); }
    QString remove() const { return field("r"); }
    void setRemove(const QString &remove) { setField("r", remove); }
    QString action() const { return field("ac"); }
    void setAction(const QString &action) { setField("ac", action); }
    QString destLabel() const { return field("dest"); }
    void setDestLabel(const QString &destLabel) { setField("dest", destLabel); }

    // Builders. Item ids for the item edits, stream ids of tags and feeds for the others.
    void setForMarkAsRead(const QString &itemId);
    void setForMarkAsUnread(const QString &itemId);
    void setForMarkAsStarred(const QString &itemId);
    void setForMarkAsUnstarred(const QString &itemId);
    void setForMarkAsLike(const QString &itemId);
    void setForMarkAsUnlike(const QString &itemId);
    void setForMarkAsShared(const QString &itemId);
    void setForMarkAsUnshared(const QString &itemId);
    void setForAddToKeepUnread(const QString &itemId);
    void setForRemoveFromKeepUnread(const QString &itemId);
    // Adds kept-unread after a mark-unread call has succeeded.
    void setForKeepUnread(const QString &itemId);
    // Removes kept-unread after a mark-read call has succeeded.
    void setForCancelKeepUnread(const QString &itemId);
    void setForMarkAllAsRead(const QString &tagId);
    void setForDisableTag(const QString &tagId);
    void setForSubscribeFeed(const QString &feedId, const QString &title);
    void setForUnsubscribeFeed(const QString &feedId);
    void setForEditFeedTitle(const QString &feedId, const QString &title);
    void setForEditFeedAddToFolder(const QString &feedId, const QString &folderId);
    void setForEditFeedRemoveFromFolder(const QString &feedId, const QString &folderId);
    void setForEditFolder(const QString &folderId, const QString &title);
    void setForShareWithNotesTitle(const QString &title, const QString &url, const QString &sourceTitle,
                                   const QString &sourceURL, const QString &snippet, const QString &annotation,
                                   bool shared, bool linkify);

    // The replay order of stored edits, lowest first: 1 subscription edits, 2 disable-tag,
    // 3 mark-all-as-read, 4 read-state edits, 5 other item edits, 6 everything else.
    int priority() const;
    // Whether the call marks an item read ("a" is the read state).
    bool isMarkAsRead() const { return add() == ReadState; }
    bool isRenameTag() const;
    // The label id with the text after its last "/" replaced by the title; null when the id
    // has no "/" or ends with it.
    static QString labelIdWithTitle(const QString &labelId, const QString &title);

    void startExecute();
    // Cancels the running call, and those of the follow-ups; no delegate call follows.
    void stopExecute();
    bool isExecuting() const { return m_httpRequest != nullptr; }
    // The endpoint and the fields, without the edit token (logs must not hold it).
    QString description() const;

    // OWHttpRequestDelegate
    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;

    // GROperationDelegate, for the follow-up calls.
    void operationSucceedExecuted(GROperation *operation) override;
    void operationFailedExecutedWithError(GROperation *operation, const foundation::Error &error) override;

private:
    // The endpoints, under the configured Reader API base.
    static QString endpoint(const QString &path);
    static OWHttpRequest::HeaderFields headerFields();
    QString field(const QString &key) const { return m_params.value(key).toString(); }
    void setField(const QString &key, const QString &value);
    void setForItemState(const QString &itemId, const QString &addOrRemove, const QString &state);
    // A call about a whole stream ("s"), with its action ("ac") unless that is null.
    void setForStreamEdit(const QString &path, const QString &streamId, const QString &action);
    void addFollowOperation(void (GROperation::*builder)(const QString &), const QString &itemId);
    // Lets go of the ended call (also from inside its own report).
    void releaseRequest();

    QString m_functionURL;
    QVariantMap m_params;
    std::unique_ptr<OWHttpRequest> m_httpRequest;
    QList<std::shared_ptr<GROperation>> m_followOperations;
    GROperationDelegate *m_delegate = nullptr;
    QDateTime m_executeTime;
    int m_retryCount = 0;
    QString m_tagId;
};
