/*
 * Exercises the shared Pinboard account's sendPinBroad() against a fake Pinboard server. It checks
 * which replies count as a save, that the credentials are stored only after a save, that every
 * query parameter arrives decoded as it was set, and that an incomplete bookmark sends nothing.
 * SetUp fills a bookmark whose url and description carry '&', '#', '%', '+' and ':', and the
 * fake's username and password hold ':', '@', '?' and a non-ASCII letter. A finished request shows
 * as two recorder calls: "begin" and then an outcome.
 */
#include "net/Endpoints.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/pinboard/PinBoardAccount.h"
#include "sharing/pinboard/PinBoardAccountDelegate.h"
#include "sharing/SharingTest.h"
#include "support/FakeSharingServices.h"

#include <QTest>

using testsupport::FakeReply;

namespace {

struct PinboardRecorder : PinBoardAccountDelegate {
    void pinboardAccountBeginLogin(PinBoardAccount *) override { calls << "begin"; }
    void pinboardAccountDidLogin(PinBoardAccount *) override { calls << "saved"; }
    void pinboardAccountDidFailLoginWithError(PinBoardAccount *, const foundation::Error &error) override
    {
        // A null error means the service answered but refused; a non-null error is a transport
        // failure carrying its code.
        calls << (error.isNull() ? QStringLiteral("refused") : QStringLiteral("failed %1").arg(error.code()));
    }
    QStringList calls;
};

class PinboardClientTest : public SharingTest {
protected:
    void SetUp() override
    {
        SharingTest::SetUp();
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::Pinboard, pinboard.server.baseUrl());
        PinBoardAccount &account = PinBoardAccount::sharedPinBoardAccount();
        account.setPinboardDelegate(&recorder);
        account.setUrl("https://example.org/post?id=1&lang=en#c");
        account.setDescription("Fish & Chips #1: 100% + more");
        account.setIsShare(true);
        account.setTags(QString());
    }
    void TearDown() override
    {
        PinBoardAccount::sharedPinBoardAccount().setPinboardDelegate(nullptr);
        Endpoints::sharedInstance() = Endpoints::load();
        SharingTest::TearDown();
    }
    void signIn(const QString &username, const QString &password)
    {
        PinBoardAccount::sharedPinBoardAccount().setUsername(username);
        PinBoardAccount::sharedPinBoardAccount().setPassword(password);
    }
    bool waitForEnd()
    {
        // Each case clears the calls first, so two entries mean "begin" and the outcome have both
        // arrived.
        return QTest::qWaitFor([this] { return recorder.calls.size() >= 2; }, 10000);
    }

    testsupport::FakePinboard pinboard{"pin:user", "p@ss:wörd?"};
    PinboardRecorder recorder;
};

} // namespace

TEST_F(PinboardClientTest, OnlyADoneReplyToTheRightCredentialsSavesAndStoresThem)
{
    struct Case {
        const char *name;
        QString password;
        FakeReply reply;
        QString outcome;
    };
    // The result code in the body decides the outcome: "done" saves even with status 401. The
    // wrong password is refused although the scripted body says done. A dropped connection gives
    // "failed" with a code, so outcomes are compared by prefix.
    const Case cases[] = {
        {"done", "p@ss:wörd?", FakeReply::text("<result code=\"done\" />"), "saved"},
        {"done with status 401", "p@ss:wörd?", FakeReply::text("<result code=\"done\" />").withStatus(401), "saved"},
        {"another code", "p@ss:wörd?", FakeReply::text("<result code=\"item already exists\" />"), "refused"},
        {"no result element", "p@ss:wörd?", FakeReply::text("<html>maintenance</html>"), "refused"},
        {"wrong password", "wrong", FakeReply::text("<result code=\"done\" />"), "refused"},
        {"dropped connection", "p@ss:wörd?", FakeReply::text("<result code=\"done\" />").dropped(), "failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting the stored pair to "stored" before each case shows whether that case overwrote
        // it.
        settings().setValue(QString("stored"), PinBoardAccount::UsernameKey);
        settings().setValue(QString("stored"), PinBoardAccount::PasswordKey);
        pinboard.setReply(c.reply);
        recorder.calls.clear();
        signIn("pin:user", c.password);

        ASSERT_TRUE(PinBoardAccount::sharedPinBoardAccount().sendPinBroad());
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(recorder.calls.first(), "begin");
        EXPECT_TRUE(recorder.calls.last().startsWith(c.outcome)) << recorder.calls.last().toStdString();
        const bool saved = c.outcome == "saved";
        EXPECT_EQ(settings().valueForKey(PinBoardAccount::UsernameKey).toString(), saved ? "pin:user" : "stored");
        EXPECT_EQ(settings().valueForKey(PinBoardAccount::PasswordKey).toString(), saved ? c.password : "stored")
            << "a refused save leaves the stored credentials as they were";
    }
}

TEST_F(PinboardClientTest, EveryParameterArrivesIntact)
{
    signIn("pin:user", "p@ss:wörd?");
    const struct {
        QString tags;
        bool isShare;
        const char *shared;
        bool hasTags;
    } cases[] = {{QString(), true, "yes", false}, {QString(""), false, "no", true}, {"news c++ #best", true, "yes", true}};
    for (const auto &c : cases) {
        recorder.calls.clear();
        PinBoardAccount::sharedPinBoardAccount().setTags(c.tags);
        PinBoardAccount::sharedPinBoardAccount().setIsShare(c.isShare);
        ASSERT_TRUE(PinBoardAccount::sharedPinBoardAccount().sendPinBroad());
        ASSERT_TRUE(waitForEnd());
        const auto query = testsupport::decodedPairs(pinboard.server.lastRequest().query);
        EXPECT_EQ(query.value("url"), "https://example.org/post?id=1&lang=en#c");
        EXPECT_EQ(query.value("description"), "Fish & Chips #1: 100% + more");
        EXPECT_EQ(query.value("shared"), c.shared);
        EXPECT_EQ(query.contains("tags"), c.hasTags);
        EXPECT_EQ(query.value("tags"), c.tags);
    }
}

TEST_F(PinboardClientTest, AnIncompleteBookmarkSendsNothing)
{
    const struct {
        const char *username;
        const char *password;
        const char *url;
        const char *description;
    } cases[] = {{"", "p", "https://e.org/", "t"}, {"u", "", "https://e.org/", "t"}, {"u", "p", "", "t"}, {"u", "p", "https://e.org/", ""}};
    for (const auto &c : cases) {
        PinBoardAccount &account = PinBoardAccount::sharedPinBoardAccount();
        signIn(c.username, c.password);
        account.setUrl(c.url);
        account.setDescription(c.description);
        EXPECT_FALSE(account.sendPinBroad());
    }
    // The short wait lets any stray request or delegate call show up before the checks.
    QTest::qWait(50);
    EXPECT_TRUE(recorder.calls.isEmpty());
    EXPECT_EQ(pinboard.server.requestCount(), 0);
}
