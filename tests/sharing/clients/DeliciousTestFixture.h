/*
 * Sets up the shared fixture for the Delicious client tests. It points the Delicious, Yahoo login
 * and callback addresses of the shared Endpoints table at fakes, and it makes the OAuth client
 * open a recorded authorization page instead of a screen. One recorder is hooked into both the
 * account and the OAuth client. TearDown detaches the recorder and the page from the shared
 * singletons and restores the configured endpoints before the base class removes the account.
 */
#pragma once

#include "net/Endpoints.h"
#include "sharing/SharingTest.h"
#include "sharing/clients/FakeDeliciousServices.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/delicious/GRDeliciousAccessTokenDelegate.h"
#include "sharing/delicious/GRDeliciousAccount.h"
#include "sharing/delicious/GRDeliciousAccountDelegate.h"
#include "sharing/delicious/GRDeliciousAuthorization.h"
#include "sharing/delicious/GRDeliciousOauth.h"
#include "sharing/delicious/GRYahooApplication.h"
#include "support/ManualClock.h"
#include "support/RecordingAlertPresenter.h"

#include <QTest>

// Records what the Delicious client and the Yahoo OAuth client tell their delegates.
struct DeliciousRecorder : GRDeliciousAccountDelegate, GRDeliciousAccessTokenDelegate {
    void deliciousAccountDidLogin(GRDeliciousAccount *) override { calls << "login"; }
    void deliciousAccountDidFailLoginWithError(GRDeliciousAccount *, const foundation::Error &error) override
    {
        // A null error counts as a refusal of the credentials; any other error is recorded with
        // its code, for example "failed 401".
        calls << (error.isNull() ? QStringLiteral("refused") : QStringLiteral("failed %1").arg(error.code()));
    }
    void successUpdateAccessToken(GRDeliciousOauth *) override { calls << "token"; }
    void failedUpdateAccessToken(const foundation::Error &error) override
    {
        calls << QStringLiteral("token failed %1").arg(error.code());
    }
    QStringList calls;
};

// The authorisation page as the client drives it, without a screen.
struct RecordingAuthorization : GRDeliciousAuthorization {
    void show() override { events << "show"; }
    void loadRequest(const QUrl &url) override
    {
        events << "load";
        loaded = url;
    }
    void cancel() override
    {
        events << "cancel";
        // Cancelling also clears the OAuth client's view, as TearDown does too.
        GRDeliciousOauth::sharedOauth().setOauthView(nullptr);
    }
    QStringList events;
    QUrl loaded;
};

// A current account, fake Delicious and Yahoo login services, a manual clock and recorded alerts.
class DeliciousTest : public SharingTest {
protected:
    // The pair holds ':', '@' and a non-ASCII letter, so the tests show that credentials arrive as
    // typed.
    static constexpr const char *Username = "del:user";
    static constexpr const char *Password = "p@ss:wörd";

    void SetUp() override
    {
        SharingTest::SetUp();
        Endpoints &endpoints = Endpoints::sharedInstance();
        endpoints.setBaseURL(GRShareEndpoints::Delicious, delicious.server.baseUrl());
        endpoints.setBaseURL(GRShareEndpoints::YahooLogin, yahoo.server.baseUrl());
        endpoints.setBaseURL(GRShareEndpoints::YahooCallback,
                             QStringLiteral("https://Callback.Example.org/yahoo/done"));
        // The factory hands out this fixture's page, so the OAuth flow records its show, load and
        // cancel calls.
        GRDeliciousOauth::setAuthorizationFactory([this] { return &authorization; });
        GRDeliciousAccount &account = GRDeliciousAccount::sharedDeliciousAccount();
        // The account is loaded from the test account's settings before the recorder is attached
        // as its delegate.
        account.loadAccount();
        account.setDelegate(&recorder);
        GRDeliciousOauth::sharedOauth().setDelegate(&recorder);
    }
    void TearDown() override
    {
        GRDeliciousAccount::sharedDeliciousAccount().setDelegate(nullptr);
        GRDeliciousOauth::sharedOauth().setDelegate(nullptr);
        GRDeliciousOauth::sharedOauth().setOauthView(nullptr);
        GRDeliciousOauth::setAuthorizationFactory(nullptr);
        Endpoints::sharedInstance() = Endpoints::load();
        SharingTest::TearDown();
    }

    // qWaitFor keeps the event loop running, so network replies are delivered while it waits for
    // up to 10 seconds.
    bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 10000); }
    bool waitForCalls(qsizetype count)
    {
        return waitFor([&] { return recorder.calls.size() >= count; });
    }

    testsupport::ManualClock clock;
    testsupport::FakeDelicious delicious{Username, Password, GRYahooApplication::ConsumerKey,
                                         GRYahooApplication::ConsumerSecret};
    testsupport::FakeYahooLogin yahoo{GRYahooApplication::ConsumerKey, GRYahooApplication::ConsumerSecret};
    DeliciousRecorder recorder;
    RecordingAuthorization authorization;
    RecordingAlertPresenter alerts;
};
