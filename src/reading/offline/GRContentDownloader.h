#pragma once

#include "net/OWHttpRequestDelegate.h"
#include "platform/foundation/Observable.h"
#include "platform/store/ObjectId.h"

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class GRDownloadContentHandler;
class OWHttpRequest;

// The full text of one item: the GET of its page (with the watchdog, the size limit and the
// deadline; a reply whose headers show no page ends there), the page decoded off the main thread
// in the character set it declares and rid of what the extraction never uses (within a time limit
// from when a worker takes it up, else the page counts as not loaded), then the extraction. It
// ends once, observably: "isFinished" or "isCancelled". Finished, it is a success with
// resultString to store (the article, or the failure page of a page that would not load, a reply
// that is no page, or a page that held no article), or, without a network or an extraction
// script, a failure that says nothing of the page: worth another try later. Main thread only.
class GRContentDownloader : public foundation::Observable, public std::enable_shared_from_this<GRContentDownloader>,
                            private OWHttpRequestDelegate {
public:
    static std::shared_ptr<GRContentDownloader> contentDownloader();
    ~GRContentDownloader() override;

    const store::ObjectId &objectID() const { return m_objectID; }
    void setObjectID(store::ObjectId objectID) { m_objectID = std::move(objectID); }
    const QString &href() const { return m_href; }
    void setHref(QString href) { m_href = std::move(href); }

    void startDealWith();
    // Ends at once as cancelled, unless it has already ended.
    void cancelRequest();

    bool isCancelled() const { return m_cancelled; }
    bool isFinished() const { return m_finished; }
    bool isSucess() const { return m_sucess; }
    const QString &resultString() const { return m_resultString; }
    // Still transferring (not yet decoding or extracting).
    bool isTransferring() const { return m_httpRequest != nullptr; }

    QVariant valueForKey(const QString &key) const override;

private:
    GRContentDownloader() = default;

    void requestDidReceiveResponse(OWHttpRequest *request, const sys::UrlResponse &response) override;
    void requestSucceeded(OWHttpRequest *request) override;
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override;
    void decoded(const std::optional<QString> &page, const QUrl &address);
    void handlerFinished();
    void finishDealWith(bool sucess, const QString &result = {});
    void setCancelled();

    store::ObjectId m_objectID;
    QString m_href;
    OWHttpRequest *m_httpRequest = nullptr;
    QPointer<GRDownloadContentHandler> m_handler;
    bool m_decoding = false;
    QString m_resultString;
    bool m_cancelled = false;
    bool m_finished = false;
    bool m_sucess = false;
};
