#include "platform/system/UrlTransfer.h"

#include "platform/system/UrlLoadingThread.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace sys {

UrlTransfer::UrlTransfer(QNetworkRequest request, QByteArray method, QByteArray body)
    : m_request(std::move(request)), m_method(std::move(method)), m_body(std::move(body))
{
}

UrlTransfer::~UrlTransfer()
{
    if (!m_reply)
        return;
    m_reply->disconnect(this);
    m_reply->abort();
    delete m_reply;
}

void UrlTransfer::startOnLoadingThread()
{
    moveToThread(UrlLoadingThread::thread());
    QMetaObject::invokeMethod(this, &UrlTransfer::start, Qt::QueuedConnection);
}

void UrlTransfer::start()
{
    QNetworkAccessManager *manager = UrlLoadingThread::networkAccessManager();
    if (m_method == "GET")
        m_reply = manager->get(m_request);
    else if (m_method == "POST")
        m_reply = manager->post(m_request, m_body);
    else if (m_method == "HEAD")
        m_reply = manager->head(m_request);
    else
        m_reply = manager->sendCustomRequest(m_request, m_method, m_body);
    m_body.clear();
    // Qt's default buffers without limit on this thread, whatever the receiver does.
    m_reply->setReadBufferSize(ReadBufferSize);

    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UrlTransfer::sendResponseOnce);
    connect(m_reply, &QNetworkReply::readyRead, this, &UrlTransfer::sendWhatIsReady);
    connect(m_reply, &QNetworkReply::finished, this, &UrlTransfer::onFinished);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &UrlTransfer::uploadProgressed);
}

bool UrlTransfer::hasStatus() const
{
    return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

void UrlTransfer::sendResponseOnce()
{
    if (m_responseSent || !hasStatus())
        return;
    m_responseSent = true;
    UrlResponse::HeaderFields headers;
    for (const auto &[name, value] : m_reply->rawHeaderPairs())
        headers.append({name, value});
    emit responseReceived(
        UrlResponse(m_reply->url(), m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), headers));
}

void UrlTransfer::sliceTaken()
{
    QMetaObject::invokeMethod(this, &UrlTransfer::onSliceTaken, Qt::QueuedConnection);
}

void UrlTransfer::onSliceTaken()
{
    --m_slicesOnTheirWay;
    sendWhatIsReady();
}

void UrlTransfer::onFinished()
{
    m_replyFinished = true;
    sendWhatIsReady();
}

// In order: the response, as many slices as may be on their way, then the end once every
// byte has gone.
void UrlTransfer::sendWhatIsReady()
{
    if (!m_reply)
        return;
    sendResponseOnce();
    while (m_responseSent && m_slicesOnTheirWay < SlicesOnTheirWay && m_reply->bytesAvailable() > 0) {
        const QByteArray slice = m_reply->read(SliceSize);
        if (slice.isEmpty())
            break;
        ++m_slicesOnTheirWay;
        m_bytesRead += slice.size();
        emit dataReceived(slice);
    }
    sendEndWhenDrained();
}

// The end follows the last slice sent; a body without a response is never sent.
void UrlTransfer::sendEndWhenDrained()
{
    if (!m_replyFinished || (m_responseSent && m_reply->bytesAvailable() > 0))
        return;
    QNetworkReply::NetworkError error = m_reply->error();
    if (error == QNetworkReply::NoError && endedShort())
        error = QNetworkReply::RemoteHostClosedError;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
    emit finished(int(error), status);
}

// Whether the connection closed before the body its headers announced had come: the engine can
// take such a reply for a whole one. A body the engine decoded has another length, so only plain
// bodies are measured.
bool UrlTransfer::endedShort() const
{
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!announced.isValid() || m_method == "HEAD" || status < 200 || status == 204 || status == 304
        || !(encoding.isEmpty() || encoding == "identity"))
        return false;
    return m_bytesRead < announced.toLongLong();
}

} // namespace sys
