/*
 * Extends the sharing screen test with a fake Twitter service and a fake TinyURL shortener. SetUp
 * points the shared Endpoints table at both only after the base class has set up its own services.
 * Tests that need a signed-in state call signedIn, and TearDown removes its saved token again.
 * TearDown first presses through every open alert, then stops the shortener and the Twitter
 * client, so no reply arrives after the base class removes the account.
 */
#pragma once

#include "net/Endpoints.h"
#include "sharing/SharingScreenTest.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/shortening/GRURLShortingService.h"
#include "sharing/twitter/GRTwitterAccount.h"
#include "sharing/twitter/OWXauth.h"
#include "support/FakeTwitter.h"

// A sharing screen test with Twitter ("reader", "pa&ss", already following us) and TinyURL
// served by fakes; the shortener answers ShortLink.
class TwitterScreenTest : public SharingScreenTest {
protected:
    static constexpr const char *User = "reader";
    static constexpr const char *Password = "pa&ss";
    static inline const QString LongLink = QStringLiteral("https://example.org/articles/2026/fish-and-chips");
    static inline const QString ShortLink = QStringLiteral("https://tiny.example/f1");

    void SetUp() override
    {
        SharingScreenTest::SetUp();
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::Twitter, twitter.server.baseUrl());
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::TinyURL, shortener.baseUrl());
        settings().setValue(2, "GRShortenUrl");
        // Every shortening request gets ShortLink as its plain-text body, whatever link it asks
        // for.
        shortener.route("GET", "/api-create.php", testsupport::FakeReply::text(ShortLink.toUtf8()));
        twitter.addUser(User, Password);
        twitter.setExistsReply(testsupport::FakeReply::text("true"));
    }
    void TearDown() override
    {
        // Pressing the first button closes the top alert, and the loop repeats until no alert is
        // left.
        while (alerts.top())
            alerts.clickButton(0);
        GRURLShortingService::sharedInstance().cancel();
        GRTwitterAccount &account = GRTwitterAccount::sharedTwitterAccount();
        account.cancelRequest();
        account.setDelegate(nullptr);
        OWXauth::removeAccessToken(User);
        SharingScreenTest::TearDown();
    }
    // The pair stored and a token Twitter takes kept for it.
    void signedIn()
    {
        settings().setValue(QString(User), GRTwitterAccount::UsernameKey);
        settings().setValue(QString(Password), GRTwitterAccount::PasswordKey);
        // The token comes from the fake, so the fake accepts it; it is saved under User, which is
        // where TearDown removes it.
        const auto [key, secret] = twitter.issueToken();
        OWXauth::saveToken(OAToken(key, secret), User);
    }

    testsupport::FakeTwitter twitter{OWXauth::quillfeedConsumer().key(), OWXauth::quillfeedConsumer().secret()};
    testsupport::FakeHttpServer shortener;
};
