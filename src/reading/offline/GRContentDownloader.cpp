#include "reading/offline/GRContentDownloader.h"

#include "net/OWHttpRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "reading/offline/GRDownloadContentHandler.h"
#include "reading/offline/GRFulltextFailurePage.h"
#include "reading/offline/GRPageCharset.h"
#include "reading/offline/GRPageCleaner.h"
#include "reading/offline/OfflineTransfer.h"

#include <QThreadPool>

namespace {

// A page the worker cannot decode and clean in this time is one that cannot be had; it frees the
// full-text slot for the next item.
constexpr std::chrono::seconds decodeTimeLimit(20);

// Only a page holds an article: a sound, a document or a picture behind the link is none, whatever
// its bytes would make as text. A reply that does not say its type may be one.
bool isPage(const QByteArray &contentType)
{
    const QByteArray mediaType = contentType.split(';').constFirst().trimmed().toLower();
    return mediaType.isEmpty() || mediaType == "text/html" || mediaType == "application/xhtml+xml"
        || mediaType == "text/plain";
}

bool isPageReply(const sys::UrlResponse &response)
{
    return response.statusCode() >= 200 && response.statusCode() <= 299 && isPage(response.header("Content-Type"));
}

} // namespace

std::shared_ptr<GRContentDownloader> GRContentDownloader::contentDownloader()
{
    return std::shared_ptr<GRContentDownloader>(new GRContentDownloader());
}

GRContentDownloader::~GRContentDownloader()
{
    releaseTransfer(m_httpRequest);
    if (m_handler) {
        m_handler->disconnect();
        m_handler->deleteLater();
    }
}

void GRContentDownloader::startDealWith()
{
    if (m_httpRequest || m_decoding || m_handler || m_finished || m_cancelled)
        return;
    m_httpRequest = startOfflineTransfer(this, m_href, false);
}

void GRContentDownloader::cancelRequest()
{
    if (m_finished || m_cancelled)
        return;
    releaseTransfer(m_httpRequest);
    m_decoding = false;
    if (m_handler) {
        m_handler->disconnect();
        m_handler->cancelParse();
    }
    setCancelled();
}

void GRContentDownloader::requestDidReceiveResponse(OWHttpRequest *, const sys::UrlResponse &response)
{
    // What is no page is known by its headers: its body would only hold the full-text slot.
    if (isPageReply(response))
        return;
    releaseTransfer(m_httpRequest);
    finishDealWith(true, GRFulltextFailurePage::pageNotLoaded());
}

void GRContentDownloader::requestSucceeded(OWHttpRequest *request)
{
    const bool pageArrived = isPageReply(request->urlResponse()); // false only when no headers came
    const QByteArray body = request->receiveData();
    const QByteArray contentType = request->urlResponse().header("Content-Type");
    const QUrl address = request->urlResponse().url().isValid() ? request->urlResponse().url() : QUrl(m_href);
    releaseTransfer(m_httpRequest);
    if (!pageArrived) {
        finishDealWith(true, GRFulltextFailurePage::pageNotLoaded());
        return;
    }
    m_decoding = true;
    std::weak_ptr<GRContentDownloader> weak = weak_from_this();
    QThreadPool::globalInstance()->start([weak, body, contentType, address] {
        // The time counts from here: a page that waited for a free worker has lost none of it.
        const QDateTime limit = foundation::Clock::current().now().addSecs(decodeTimeLimit.count());
        const std::optional<QString> page =
            GRPageCleaner::withoutInertElements(GRPageCharset::decodePage(body, contentType), limit);
        foundation::runOnMainThread([weak, page, address] {
            if (const std::shared_ptr<GRContentDownloader> downloader = weak.lock(); downloader && downloader->m_decoding)
                downloader->decoded(page, address);
        });
    });
}

void GRContentDownloader::requestFailed(OWHttpRequest *, const foundation::Error &error)
{
    releaseTransfer(m_httpRequest);
    // Without a network nothing was learnt of the page.
    if (error.code() == foundation::Error::NotConnectedToInternet)
        finishDealWith(false);
    else
        finishDealWith(true, GRFulltextFailurePage::pageNotLoaded());
}

void GRContentDownloader::decoded(const std::optional<QString> &page, const QUrl &address)
{
    m_decoding = false;
    if (!page) {
        finishDealWith(true, GRFulltextFailurePage::pageNotLoaded());
        return;
    }
    auto *handler = new GRDownloadContentHandler(*page, address);
    m_handler = handler;
    QObject::connect(handler, &GRDownloadContentHandler::finished, handler, [this] { handlerFinished(); });
    handler->enqueue();
}

void GRContentDownloader::handlerFinished()
{
    const GRDownloadContentHandler::Outcome outcome = m_handler->outcome();
    const QString content = m_handler->content();
    m_handler->disconnect();
    m_handler->deleteLater();
    m_handler = nullptr;
    switch (outcome) {
    case GRDownloadContentHandler::Outcome::Extracted:
        finishDealWith(true, content);
        break;
    case GRDownloadContentHandler::Outcome::NothingFound:
        finishDealWith(true, GRFulltextFailurePage::nothingFound());
        break;
    case GRDownloadContentHandler::Outcome::Cancelled:
        setCancelled();
        break;
    case GRDownloadContentHandler::Outcome::ScriptMissing:
        // An installation fault, not the page's: the item waits for a sound installation.
        finishDealWith(false);
        break;
    default:
        // A page that would not load or never answered.
        finishDealWith(true, GRFulltextFailurePage::pageNotLoaded());
        break;
    }
}

void GRContentDownloader::finishDealWith(bool sucess, const QString &result)
{
    const std::shared_ptr<GRContentDownloader> keep = shared_from_this();
    m_sucess = sucess;
    m_resultString = result;
    changeValueForKey(QStringLiteral("isFinished"), [&] { m_finished = true; });
}

void GRContentDownloader::setCancelled()
{
    const std::shared_ptr<GRContentDownloader> keep = shared_from_this();
    changeValueForKey(QStringLiteral("isCancelled"), [&] { m_cancelled = true; });
}


QVariant GRContentDownloader::valueForKey(const QString &key) const
{
    if (key == QLatin1String("isFinished"))
        return m_finished;
    if (key == QLatin1String("isCancelled"))
        return m_cancelled;
    if (key == QLatin1String("isSucess"))
        return m_sucess;
    return Observable::valueForKey(key);
}
