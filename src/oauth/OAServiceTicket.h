#pragma once

#include "oauth/OAMutableURLRequest.h"
#include "platform/system/UrlResponse.h"

// The outcome of one signed exchange: the request, the response (empty when none came) and
// whether it succeeded (an HTTP status below 400).
class OAServiceTicket {
public:
    OAServiceTicket(OAMutableURLRequest request, sys::UrlResponse response, bool didSucceed)
        : m_request(std::move(request)), m_response(std::move(response)), m_didSucceed(didSucceed)
    {
    }

    const OAMutableURLRequest &request() const { return m_request; }
    const sys::UrlResponse &response() const { return m_response; }
    bool didSucceed() const { return m_didSucceed; }

private:
    OAMutableURLRequest m_request;
    sys::UrlResponse m_response;
    bool m_didSucceed;
};
