/*
 * Shared fixtures for the Facebook tests. It holds one API key and secret that both the client
 * under test and FakeFacebook are built with, and delegates that turn every callback into a string
 * or value that tests can compare.
 */
#pragma once

#include "sharing/facebook/FBRequestDelegate.h"
#include "sharing/facebook/FBSessionDelegate.h"
#include "platform/foundation/Clock.h"

#include <QStringList>
#include <QVariant>

// FBSession and FakeFacebook must get the same pair, or the fake refuses every signature with
// error 104.
inline const QString kFacebookApiKey = QStringLiteral("0123456789abcdef0123456789abcdef");
inline const QString kFacebookSecret = QStringLiteral("fedcba9876543210fedcba9876543210");

// Records every session message as "login <uid>", "willLogout <uid>", "logout", "notLogin".
class RecordingSessionDelegate : public FBSessionDelegate {
public:
    void sessionDidLogin(FBSession *, quint64 uid) override { calls << QStringLiteral("login %1").arg(uid); }
    void sessionWillLogout(FBSession *, quint64 uid) override { calls << QStringLiteral("willLogout %1").arg(uid); }
    void sessionDidLogout(FBSession *) override { calls << QStringLiteral("logout"); }
    void sessionDidNotLogin(FBSession *) override { calls << QStringLiteral("notLogin"); }
    QStringList calls;
};

// Records how each request ended, and when each one started on the current clock.
class RecordingRequestDelegate : public FBRequestDelegate {
public:
    // Start times come from foundation::Clock::current, so under a ManualClock they are exact and
    // comparable.
    void requestLoading(FBRequest *) override { starts << foundation::Clock::current().now(); }
    void requestDidFailWithError(FBRequest *, const foundation::Error &failure) override
    {
        outcomes << QStringLiteral("failed");
        // Only the latest error and result are kept; earlier ones are overwritten.
        error = failure;
    }
    void requestDidLoad(FBRequest *, const QVariant &reply) override
    {
        outcomes << QStringLiteral("loaded");
        result = reply;
    }
    void requestWasCancelled(FBRequest *) override { outcomes << QStringLiteral("cancelled"); }
    // Counts responses whose headers have arrived, which lets a test wait until a body is in
    // progress.
    void requestDidReceiveResponse(FBRequest *, const sys::UrlResponse &) override { ++responses; }

    QList<QDateTime> starts;
    int responses = 0;
    QStringList outcomes;
    foundation::Error error;
    QVariant result;
};
