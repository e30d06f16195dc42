#pragma once

#include "platform/system/UrlConnectionDelegate.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>

class TallyAdImpression;
namespace sys {
class UrlConnection;
}

// Follows an ad's referral link through its redirects and opens the last address that answered
// with a redirect in the desktop's URL opener. The network activity sign is on while it follows.
// It records on the impression that the link was opened and, once a store page was handed on,
// that it was. It lets go of itself when the follow ends, fails or is cancelled. Main thread.
class TallyAdAppStoreConnectionDelegate : public QObject, private sys::UrlConnectionDelegate {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds Timeout{20};

    explicit TallyAdAppStoreConnectionDelegate(std::shared_ptr<TallyAdImpression> adImpression);
    ~TallyAdAppStoreConnectionDelegate() override;

    void openReferralURL(const QUrl &url);
    // Stops the follow: nothing is opened.
    void cancel();

    const std::shared_ptr<TallyAdImpression> &adImpression() const { return m_adImpression; }
    const QUrl &iTunesURL() const { return m_iTunesURL; }

signals:
    // The follow is over; `opened` tells whether a store page was handed on.
    void finished(bool opened);

private:
    std::optional<sys::UrlRequest> connectionWillSendRequest(sys::UrlConnection *, const sys::UrlRequest &proposed,
                                                             const sys::UrlResponse &redirect) override;
    void connectionDidFinishLoading(sys::UrlConnection *) override;
    void connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &) override;
    void end(bool opened);

    std::shared_ptr<TallyAdImpression> m_adImpression;
    QUrl m_iTunesURL;
    QPointer<sys::UrlConnection> m_connection;
    bool m_active = false;
};
