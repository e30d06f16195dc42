/*
 * Follows an ad's referral link to its final store address and opens it, marking the impression as
 * referral opened and later as store address opened. openReferralURL starts the connection and the
 * activity indicator. Each request callback stores the redirect response's address. Finishing,
 * failing and cancel all go through end, which stops the indicator at most once, emits finished
 * and schedules the object's deletion.
 */
#include "analytics/adshelf/TallyAdAppStoreConnectionDelegate.h"

#include "analytics/ads/TallyAdImpression.h"
#include "platform/system/NetworkActivityIndicator.h"
#include "platform/system/UrlConnection.h"
#include "platform/system/UrlOpener.h"

TallyAdAppStoreConnectionDelegate::TallyAdAppStoreConnectionDelegate(std::shared_ptr<TallyAdImpression> adImpression)
    : m_adImpression(std::move(adImpression))
{
}

TallyAdAppStoreConnectionDelegate::~TallyAdAppStoreConnectionDelegate()
{
    // The indicator is ended here only if end never ran, so each begin is matched by one end.
    if (m_connection)
        m_connection->abandon();
    if (m_active)
        sys::NetworkActivityIndicator::sharedInstance()->end();
}

void TallyAdAppStoreConnectionDelegate::openReferralURL(const QUrl &url)
{
    if (m_adImpression)
        m_adImpression->updateWithResult(TallyAdState::ReferralOpened);
    m_active = true;
    sys::NetworkActivityIndicator::sharedInstance()->begin();
    m_connection = new sys::UrlConnection(sys::UrlRequest(url, sys::UrlRequest::CachePolicy::ReloadIgnoringLocalCacheData,
                                                          Timeout),
                                          this, this);
    m_connection->start();
}

void TallyAdAppStoreConnectionDelegate::cancel()
{
    end(false);
}

std::optional<sys::UrlRequest> TallyAdAppStoreConnectionDelegate::connectionWillSendRequest(
    sys::UrlConnection *, const sys::UrlRequest &proposed, const sys::UrlResponse &redirect)
{
    m_iTunesURL = redirect.url();
    return proposed;
}

void TallyAdAppStoreConnectionDelegate::connectionDidFinishLoading(sys::UrlConnection *)
{
    // A link that never redirected names no store page.
    const bool opened = !m_iTunesURL.isEmpty() && sys::UrlOpener::openURL(m_iTunesURL);
    if (opened && m_adImpression)
        m_adImpression->updateWithResult(TallyAdState::StoreAddressOpened);
    end(opened);
}

void TallyAdAppStoreConnectionDelegate::connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &)
{
    end(false);
}

void TallyAdAppStoreConnectionDelegate::end(bool opened)
{
    if (m_active) {
        m_active = false;
        if (m_connection)
            m_connection->abandon();
        sys::NetworkActivityIndicator::sharedInstance()->end();
        emit finished(opened);
    }
    // finished is emitted only while active, so a second end, or a cancel before openReferralURL,
    // emits nothing, though deletion is still scheduled.
    deleteLater();
}
