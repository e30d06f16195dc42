/*
 * Serves as the delegate for OWHttpRequest in tests. It appends each success or failure to reports
 * and each redirect status to redirects, and decides whether to follow redirects. A test can spin
 * the event loop until enough reports have arrived.
 */
#pragma once

#include "net/OWHttpRequest.h"

#include <QTest>
#include <functional>

// Records every report of the requests it serves, in order.
class RecordingDelegate : public OWHttpRequestDelegate {
public:
    struct Report {
        OWHttpRequest *request = nullptr;
        bool succeeded = false;
        foundation::Error error;
    };

    void requestSucceeded(OWHttpRequest *request) override
    {
        reports.append({request, true, {}});
        if (onReport)
            onReport(request);
    }
    void requestFailed(OWHttpRequest *request, const foundation::Error &error) override
    {
        reports.append({request, false, error});
        if (onReport)
            onReport(request);
    }
    std::optional<sys::UrlRequest> requestWillSendRequestRedirectResponse(OWHttpRequest *,
                                                                         const sys::UrlRequest &request,
                                                                         const sys::UrlResponse &response) override
    {
        redirects.append(response.statusCode());
        // Returning the proposed request follows the redirect, and returning nothing declines it.
        // The status is recorded either way.
        return followRedirects ? std::optional<sys::UrlRequest>(request) : std::nullopt;
    }

    // Runs the event loop until the given number of reports arrived (bounded).
    bool waitForReports(int count = 1, int timeoutMs = 10000)
    {
        // qWaitFor keeps processing events until the count is reached or the time runs out, and
        // returns false on timeout, so a test fails instead of hanging.
        return QTest::qWaitFor([&] { return reports.size() >= count; }, timeoutMs);
    }

    QList<Report> reports;
    QList<int> redirects;
    bool followRedirects = true;
    // Called after the report is appended, so the callback already sees it in reports.
    std::function<void(OWHttpRequest *)> onReport;
};
