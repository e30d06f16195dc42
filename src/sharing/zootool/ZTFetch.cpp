/*
 * Gathers one connection's status and body chunks in m_result. It hands them to the completion
 * when the connection finishes or fails, then deletes itself.
 */
#include "sharing/zootool/ZTFetch.h"

#include "platform/system/UrlConnection.h"

void ZTFetch::start(const sys::UrlRequest &request, QObject *parent, Completion completion)
{
    auto *fetch = new ZTFetch(parent, std::move(completion));
    sys::UrlRequest bounded = request;
    // The request is copied, so the standard bounds are set without changing the caller's request.
    bounded.setStandardBounds();
    fetch->m_connection =
        std::make_unique<sys::UrlConnection>(bounded, static_cast<sys::UrlConnectionDelegate *>(fetch));
    fetch->m_connection->start();
}

ZTFetch::ZTFetch(QObject *parent, Completion completion) : QObject(parent), m_completion(std::move(completion)) {}

ZTFetch::~ZTFetch()
{
    // The connection may still be inside the callback that ended it.
    if (m_connection)
        m_connection.release()->abandon();
}

void ZTFetch::connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response)
{
    m_result.statusCode = response.statusCode();
}

void ZTFetch::connectionDidReceiveData(sys::UrlConnection *, const QByteArray &data)
{
    // Each chunk is appended, so the completion sees the whole body.
    m_result.data += data;
}

void ZTFetch::connectionDidFinishLoading(sys::UrlConnection *)
{
    report();
}

void ZTFetch::connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &error)
{
    m_result.error = error;
    report();
}

void ZTFetch::report()
{
    deleteLater();
    // Exchanging the completion out makes it run at most once, even if both finish and failure
    // reach report.
    if (Completion completion = std::exchange(m_completion, nullptr))
        completion(m_result);
}
