/*
 * Drives one sys::UrlConnection for a signed request and turns its delegate callbacks into a
 * single DidFinish or DidFail. start signs and bounds the request, then connects. A response
 * resets the body buffer and data appends to it. Finishing or failing builds an OAServiceTicket
 * and calls end before reporting. end abandons the connection and, for fetchers made by
 * asynchronousFetcher, schedules deletion.
 */
#include "oauth/OAAsynchronousDataFetcher.h"

OAAsynchronousDataFetcher::OAAsynchronousDataFetcher(OAMutableURLRequest request, DidFinish didFinish,
                                                     DidFail didFail, QObject *parent)
    : QObject(parent), m_request(std::move(request)), m_didFinish(std::move(didFinish)), m_didFail(std::move(didFail))
{
}

OAAsynchronousDataFetcher::~OAAsynchronousDataFetcher()
{
    if (m_connection)
        m_connection.release()->abandon();
}

OAAsynchronousDataFetcher *OAAsynchronousDataFetcher::asynchronousFetcher(OAMutableURLRequest request,
                                                                          DidFinish didFinish, DidFail didFail)
{
    auto *fetcher = new OAAsynchronousDataFetcher(std::move(request), std::move(didFinish), std::move(didFail));
    fetcher->m_deletesItself = true;
    return fetcher;
}

void OAAsynchronousDataFetcher::start()
{
    // A start while a connection is live does nothing.
    if (m_connection)
        return;
    // The nonce and timestamp come from the request's construction, so every start signs with the
    // same ones.
    m_request.prepare();
    m_request.setStandardBounds();
    m_responseData.clear();
    m_connection =
        std::make_unique<sys::UrlConnection>(m_request, static_cast<sys::UrlConnectionDelegate *>(this));
    m_connection->start();
}

void OAAsynchronousDataFetcher::cancel()
{
    end();
}

void OAAsynchronousDataFetcher::end()
{
    if (m_connection)
        m_connection.release()->abandon();
    if (m_deletesItself)
        deleteLater();
}

void OAAsynchronousDataFetcher::connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response)
{
    m_response = response;
    // Clearing on each response keeps only the body of the last response.
    m_responseData.clear();
}

void OAAsynchronousDataFetcher::connectionDidReceiveData(sys::UrlConnection *, const QByteArray &data)
{
    m_responseData += data;
}

void OAAsynchronousDataFetcher::connectionDidFinishLoading(sys::UrlConnection *)
{
    // For example, a 401 reply still reaches didFinish, with a ticket marked unsuccessful.
    const OAServiceTicket ticket(m_request, m_response, m_response.statusCode() < 400);
    const QByteArray data = m_responseData;
    // Ticket, data and callback are copied before end, so the report does not read members after
    // the fetcher is torn down.
    const DidFinish report = m_didFinish;
    end();
    if (report)
        report(ticket, data);
}

void OAAsynchronousDataFetcher::connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &error)
{
    const OAServiceTicket ticket(m_request, m_response, false);
    const DidFail report = m_didFail;
    end();
    if (report)
        report(ticket, error);
}
