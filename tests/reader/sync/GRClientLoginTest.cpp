/*
 * Tests the sign-in step. parseLoginString turns a reply of key=value lines into a map. A real
 * request to a fake service checks that credentials with characters special in forms arrive
 * intact, that the idle watchdog never cuts the sign-in short, and that the Auth token comes back.
 */
#include "reader/sync/GRClientLogin.h"

#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "support/FakeGoogleReader.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::FakeGoogleReader;

namespace {

TEST(GRClientLoginTest, ParsesKeyValueLines)
{
    struct Case {
        const char *reply;
        QVariantMap expected;
    };
    // Keys end at the first "=", and a repeated key keeps its last value. A reply without any "="
    // gives no pairs.
    const Case cases[] = {
        {"SID=a\nLSID=b\nAuth=c\n", {{"SID", "a"}, {"LSID", "b"}, {"Auth", "c"}}},
        {"SID=a\nAuth=c", {{"SID", "a"}, {"Auth", "c"}}},
        {"Auth=first\nAuth=second\n", {{"Auth", "second"}}},
        {"Auth=x=y\n", {{"Auth", "x=y"}}},
        {"Error=BadAuthentication\n", {{"Error", "BadAuthentication"}}},
        // A line without "=" becomes the start of the next key.
        {"garbage\nAuth=z\n", {{"garbage\nAuth", "z"}}},
        {"<html>no pairs</html>", {}},
        {"", {}},
        {"Auth=\n", {{"Auth", ""}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GRClientLogin::parseLoginString(QString::fromUtf8(c.reply)), c.expected) << c.reply;
}

TEST(GRClientLoginTest, AnAddressWithPlusAndAPasswordWithAmpersandReachTheServiceIntact)
{
    FakeGoogleReader reader;
    reader.setCredentials("ada+news@example.com", "p&ss=w+rd");
    // Points the reader endpoint at the local fake server so the request goes there.
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader.server().baseUrl());

    struct Delegate : OWHttpRequestDelegate {
        int status = 0;
        QByteArray body;
        void requestSucceeded(OWHttpRequest *r) override { status = r->statusCode(), body = r->receiveData(); }
        void requestFailed(OWHttpRequest *, const foundation::Error &) override { status = -1; }
    } delegate;
    OWHttpRequest request(&delegate);
    request.setUsingTimeout(true); // as a request object reused from a watched call would be
    GRClientLogin::start(request, GRClientLogin::parameters("ada+news@example.com", "p&ss=w+rd"));
    EXPECT_FALSE(request.isWatchdogArmed()) << "the sign-in is never cut short by the idle watchdog";
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.status != 0; }, 5000));

    // The fake service knows only those credentials, so a 200 with its Auth token shows that the
    // "+", "&" and "=" arrived unaltered.
    EXPECT_EQ(delegate.status, 200) << delegate.body.constData();
    EXPECT_EQ(GRClientLogin::parseLoginString(QString::fromUtf8(delegate.body)).value("Auth"), reader.auth());
    // Decodes the posted form to check its fixed service and source fields.
    const auto form = FakeGoogleReader::decodeForm(reader.server().lastRequest().body);
    EXPECT_EQ(form.value("service"), "reader");
    EXPECT_EQ(form.value("source"), "Quillfeed");
    // The sign-in carries no Authorization header, as the token is what it obtains.
    EXPECT_FALSE(reader.server().lastRequest().hasHeader("Authorization"));
}

} // namespace
