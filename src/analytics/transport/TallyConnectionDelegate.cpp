/*
 * Stores what each callback brings and tells the owner once: finish() ignores every call after the
 * first, so a late failure does not signal a second time.
 */
#include "analytics/transport/TallyConnectionDelegate.h"

void TallyConnectionDelegate::connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response)
{
    m_response = response;
}

void TallyConnectionDelegate::connectionDidReceiveData(sys::UrlConnection *, const QByteArray &data)
{
    m_body.append(data);
}

void TallyConnectionDelegate::connectionDidFinishLoading(sys::UrlConnection *)
{
    finish();
}

void TallyConnectionDelegate::connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &error)
{
    m_error = error;
    finish();
}

void TallyConnectionDelegate::finish()
{
    if (m_done)
        return;
    m_done = true;
    m_finished();
}
