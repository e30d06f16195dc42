#pragma once

#include "net/Endpoints.h"
#include "sharing/SharingScreenTest.h"
#include "sharing/clients/DeliciousTestFixture.h"
#include "sharing/delicious/GRDeliciousAuthorization.h"
#include "sharing/delicious/GRIpadDeliciousAccountViewController.h"
#include "platform/foundation/NotificationCenter.h"

// A sharing screen test with Delicious and Yahoo's login served by fakes: the classic account
// "del:user" / "p@ss:wörd", a Yahoo authorisation page standing in for the dialog, and a stored
// classic account "stored" / "stored" with the default tags "kept".
class DeliciousScreenTest : public SharingScreenTest {
protected:
    static constexpr const char *Username = "del:user";
    static constexpr const char *Password = "p@ss:wörd";

    void SetUp() override
    {
        SharingScreenTest::SetUp();
        Endpoints &endpoints = Endpoints::sharedInstance();
        endpoints.setBaseURL(GRShareEndpoints::Delicious, delicious.server.baseUrl());
        endpoints.setBaseURL(GRShareEndpoints::YahooLogin, yahoo.server.baseUrl());
        endpoints.setBaseURL(GRShareEndpoints::YahooCallback, QStringLiteral("https://callback.example.org/yahoo/done"));
        GRDeliciousOauth::setAuthorizationFactory([this] { return &authorization; });
        settings().setValue(QString("stored"), GRDeliciousAccount::UsernameKey);
        settings().setValue(QString("stored"), GRDeliciousAccount::PasswordKey);
        settings().setValue(QString("kept"), GRDeliciousAccount::DefaultTagKey);
        GRDeliciousAccount::sharedDeliciousAccount().loadAccount();
    }
    void TearDown() override
    {
        GRDeliciousAccount &account = GRDeliciousAccount::sharedDeliciousAccount();
        account.setDelegate(nullptr);
        account.setSaveTagUrl(QString());
        account.setSaveTagDescription(QString());
        GRDeliciousOauth &oauth = GRDeliciousOauth::sharedOauth();
        oauth.setDelegate(nullptr);
        oauth.setOauthView(nullptr);
        oauth.setAccessToken(std::nullopt);
        GRDeliciousOauth::setAuthorizationFactory(nullptr);
        SharingScreenTest::TearDown();
    }

    QString stored(const QString &key) { return settings().valueForKey(key).toString(); }
    static void post(const QString &name) { foundation::NotificationCenter::defaultCenter().post(name); }
    // What the dialog does when the user authorised: shown, then closed by the callback with
    // Yahoo's verifier.
    void authorise()
    {
        post(GRDeliciousAuthorization::ShowNotification);
        GRDeliciousOauth::sharedOauth().setOauthVerifier(testsupport::FakeYahooLogin::Verifier);
        authorization.cancel();
        post(GRDeliciousAuthorization::DisMissNotification);
        post(GRDeliciousOauth::AccessTokenOkNotification);
    }
    // The bookmarks Delicious saved: the decoded pairs of each add call.
    QList<QMap<QString, QString>> adds() const
    {
        QList<QMap<QString, QString>> found;
        for (const auto &request : delicious.server.requests())
            if (request.path.contains("/posts/add"))
                found << testsupport::decodedPairs(request.query);
        return found;
    }
    static bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 10000); }

    testsupport::FakeDelicious delicious{Username, Password, GRYahooApplication::ConsumerKey,
                                         GRYahooApplication::ConsumerSecret};
    testsupport::FakeYahooLogin yahoo{GRYahooApplication::ConsumerKey, GRYahooApplication::ConsumerSecret};
    RecordingAuthorization authorization;
};
