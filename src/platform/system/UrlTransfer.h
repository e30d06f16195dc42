#pragma once

#include "platform/system/UrlResponse.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>

class QNetworkReply;

namespace sys {

// One HTTP reply carried on the loading thread. It reads the body there in bounded slices
// and reports by signals, which reach a receiver on another thread as queued calls: the
// response once, then the body slices in order, then the end. Deleting it aborts the reply.
//
// Only a few slices are on their way at a time; the receiver calls sliceTaken() for each.
// So the receiving thread never finds a long row of slices waiting to be handled in one go,
// and its event loop gets a turn between them. Behind them the reply holds at most
// ReadBufferSize bytes: while the receiver is busy, the socket is not read, and the server waits.
class UrlTransfer : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype SliceSize = 256 * 1024;
    static constexpr int SlicesOnTheirWay = 4;
    static constexpr qint64 ReadBufferSize = SliceSize * SlicesOnTheirWay;

    UrlTransfer(QNetworkRequest request, QByteArray method, QByteArray body);
    ~UrlTransfer() override;

    // Moves the transfer to the loading thread and starts it there.
    void startOnLoadingThread();
    // From the receiver's thread: one slice was handled, the next may follow.
    void sliceTaken();

signals:
    void responseReceived(const sys::UrlResponse &response);
    void dataReceived(const QByteArray &data);
    // Bytes of the request body went out.
    void uploadProgressed();
    // The reply ended; `httpStatus` is 0 when no HTTP status line arrived.
    void finished(int networkError, int httpStatus);

private:
    void start();
    bool hasStatus() const;
    void sendResponseOnce();
    void onSliceTaken();
    void onFinished();
    void sendWhatIsReady();
    void sendEndWhenDrained();
    bool endedShort() const;

    QNetworkRequest m_request;
    QByteArray m_method;
    QByteArray m_body;
    QPointer<QNetworkReply> m_reply;
    bool m_responseSent = false;
    int m_slicesOnTheirWay = 0;
    bool m_replyFinished = false;
    qint64 m_bytesRead = 0;
};

} // namespace sys
