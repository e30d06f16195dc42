#pragma once

#include "net/OWHttpRequestDelegate.h"
#include "platform/foundation/Error.h"
#include "reader/model/GRNonBlockingSave.h"
#include "reader/sync/GRStreamImport.h"
#include "reader/sync/GRStreamRequest.h"

#include <QObject>
#include <atomic>
#include <memory>

class GRTag;
class OWHttpRequest;

// The refresh of one tag's item stream: the request, its reply or failure, the import on a
// thread of its own and the merge of its save into the tag's context. The tag's status holds
// the refresh kind while one runs and returns to 0 when it is over, whatever the outcome.
//
// Every refresh carries a generation: a new refresh cancels the one under way, and the late
// end of an older one never changes the status or the items of a newer one. Main thread only.
class GRStreamRefresh : public QObject, public OWHttpRequestDelegate {
public:
    // Which failures show the error alert.
    enum PromptLevel { PromptEveryFailure = 0, PromptUnlessOffline = 1, PromptNever = 2 };

    // Keeps the tag (its owner) without touching it.
    explicit GRStreamRefresh(GRTag *tag);
    ~GRStreamRefresh() override;

    void refreshItemsType(int kind, int prompt);
    // Stops the refresh under way: its request is dropped, or its import stores nothing.
    void cancelAllRequests();

    // The running import was cancelled and has not ended yet.
    bool canceled() const;
    // The user stopped the last refresh.
    bool cancelAllManually() const { return m_cancelAllManually; }
    OWHttpRequest *httpRequest() const { return m_request; }
    quint64 generation() const { return m_generation; }
    // Why the last refresh ended without importing: an HTTP status, the transport's failure,
    // a reply that is not a stream or a failed save. Null otherwise.
    const foundation::Error &lastError() const { return m_lastError; }

    // What the query is built from, read from the tag.
    static GRStreamRequest::Tag requestTag(const GRTag *tag);

    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;

private:
    bool isCurrent(const OWHttpRequest *request) const { return request && request == m_request; }
    void dropRequest();
    void stopImport();
    void saveThenImport(GRStreamImport::Job job);
    void startImport(GRStreamImport::Job job);
    void importDidEnd(quint64 generation, const GRStreamImport::Result &result);
    static foundation::Error httpError(const OWHttpRequest *request);

    GRTag *m_tag;
    OWHttpRequest *m_request = nullptr;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<bool>> m_importCancelled; // set while an import is under way
    bool m_cancelAllManually = false;
    foundation::Error m_lastError;
    GRNonBlockingSave m_saveBeforeImport;
};
