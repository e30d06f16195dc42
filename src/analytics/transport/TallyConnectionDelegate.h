#pragma once

#include "platform/foundation/Error.h"
#include "platform/system/UrlConnectionDelegate.h"

#include <QByteArray>
#include <functional>
#include <optional>

// Collects what one connection reports: the latest reply header, every chunk of the body in
// order, and the failure. Redirects are followed. `done` is set once the exchange is over.
class TallyConnectionDelegate : public sys::UrlConnectionDelegate {
public:
    explicit TallyConnectionDelegate(std::function<void()> finished) : m_finished(std::move(finished)) {}

    const QByteArray &body() const { return m_body; }
    const std::optional<sys::UrlResponse> &response() const { return m_response; }
    const foundation::Error &error() const { return m_error; }
    bool isDone() const { return m_done; }

    void connectionDidReceiveResponse(sys::UrlConnection *, const sys::UrlResponse &response) override;
    void connectionDidReceiveData(sys::UrlConnection *, const QByteArray &data) override;
    void connectionDidFinishLoading(sys::UrlConnection *) override;
    void connectionDidFailWithError(sys::UrlConnection *, const foundation::Error &error) override;

private:
    void finish();

    std::function<void()> m_finished;
    QByteArray m_body{""};
    std::optional<sys::UrlResponse> m_response;
    foundation::Error m_error;
    bool m_done = false;
};
