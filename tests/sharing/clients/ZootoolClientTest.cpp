/*
 * Tests ZTProxy, the Zootool client, and GRZootoolAccount against a FakeZootool server whose
 * address SetUp puts into the shared Endpoints and TearDown takes out again. SetUp also drops the
 * proxy credential and stores a user and password, so each test can see whether a reply resets the
 * account. The helper finished turns each asynchronous call into a value by waiting for its
 * completion callback. The tests then inspect the fake server's recorded requests together with
 * the proxy's last message and error kind.
 */
#include "net/Endpoints.h"
#include "platform/foundation/Log.h"
#include "sharing/SharingTest.h"
#include "sharing/clients/FakeZootool.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/zootool/GRZootoolAccount.h"
#include "sharing/zootool/ZTProxy.h"
#include "sharing/zootool/APReachability.h"
#include "support/FakeNetworkReachability.h"
#include "support/FakeSharingServices.h"
#include "support/RecordingAlertPresenter.h"

#include <QRegularExpression>
#include <QTest>

using testsupport::FakeReply;

namespace {

const QString kUser = QStringLiteral("zoo user");
// Holds "@", ":" and a non-ASCII letter so credential escaping is exercised.
const QString kPassword = QStringLiteral("p@ss:wörd");
// The message the proxy reports when the login is refused.
const QString k401Text = QStringLiteral("Invalid username or password with Zootool account.");
// The message the proxy reports for replies it cannot read as a Zootool answer.
const QString kDefaultText =
    QStringLiteral("Invalid request, please make sure you follow the documentation for proper syntax.");

// A JSON reply, with status 200 unless another is given.
FakeReply json(const QByteArray &body, int status = 200)
{
    return FakeReply::text(body, "application/json").withStatus(status);
}

class ZootoolClientTest : public SharingTest {
protected:
    void SetUp() override
    {
        SharingTest::SetUp();
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::Zootool, zootool.server.baseUrl());
        proxy().doNotUseCredential();
        // A user is stored here so refused-login cases can show it being cleared.
        settings().setValue(QString("stored user"), GRZootoolAccount::UsernameKey);
        settings().setValue(QString("stored password"), GRZootoolAccount::PasswordKey);
    }
    void TearDown() override
    {
        // Reloading the endpoints takes the fake's address out of the shared instance before the
        // next test.
        Endpoints::sharedInstance() = Endpoints::load();
        SharingTest::TearDown();
    }
    static ZTProxy &proxy() { return ZTProxy::defaultProxy(); }

    // Runs a call to its end and returns what it completed with.
    template <typename Result, typename Call>
    Result finished(Call call)
    {
        // Waits up to 10 s; on timeout the expectation fails and a default Result comes back, such
        // as false or nullopt.
        std::optional<Result> result;
        call([&](Result value) { result = std::move(value); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
        return result.value_or(Result());
    }
    bool like(const ZTItem &item)
    {
        // Returns whether the proxy reports the item saved.
        return finished<bool>([&](auto done) { proxy().likeItem(item, done); });
    }
    ZTItem publicItem() const
    {
        ZTItem item;
        // Values carry "&", "%", "+", commas and spaces, so escaping shows up in the query.
        item.url = QUrl("https://example.org/read?id=1&lang=en");
        item.title = QStringLiteral("Q&A: 100% + more");
        // One tag that itself contains a comma and a space.
        item.tags = QVariantList{QStringLiteral("news, c++")};
        item.isPublic = 1;
        return item;
    }

    testsupport::FakeZootool zootool{kUser, kPassword};
    RecordingAlertPresenter alerts;
};

} // namespace

TEST_F(ZootoolClientTest, AnItemIsAddedWithEveryValueEscapedAfterTheKeyAndTheLogin)
{
    proxy().useCredential(kUser, kPassword);
    EXPECT_TRUE(like(publicItem()));
    const testsupport::ReceivedRequest request = zootool.server.lastRequest();
    EXPECT_EQ(request.path, "/api/add/");
    // The key comes first, then login=true, then the item's fields.
    EXPECT_TRUE(request.query.startsWith("apikey=" + ZTProxy::DefaultAPIKey.toLatin1() + "&login=true&url="));
    const auto query = testsupport::decodedPairs(request.query);
    EXPECT_EQ(query.value("url"), "https://example.org/read?id=1&lang=en");
    EXPECT_EQ(query.value("title"), "Q&A: 100% + more");
    EXPECT_EQ(query.value("description"), "");
    // A comma is added after each tag, so the one tag "news, c++" is sent as "news, c++,".
    EXPECT_EQ(query.value("tags"), "news, c++,");
    // isPublic 1 is sent as "y"; the missing description and pack are sent as empty values.
    EXPECT_EQ(query.value("public"), "y");
    EXPECT_EQ(query.value("pack"), "");
    EXPECT_FALSE(proxy().isZooCoolError());
    EXPECT_EQ(proxy().lastServerMessage(), "Item added");
}

// A Success status saves and reports the server's msg. An invalid-login or unknown-user failure,
// or a wrong password, reports the 401 text and clears the stored user. Any other failure reports
// the msg as is. Replies that are not a status record, such as an error record, an HTML 500,
// non-JSON text or a dropped connection, set the cool-error flag and give the default text.
TEST_F(ZootoolClientTest, EachReplyShapeGivesItsResultMessageAndKindOfFailure)
{
    const struct {
        const char *name;
        QString password;
        FakeReply reply;
        bool saved;
        bool coolError;
        QString message;
        bool accountReset;
    } cases[] = {
        {"success", kPassword, json(R"({"status":"Success","msg":"Saved it"})"), true, false, "Saved it", false},
        {"refused by the service", kPassword, json(R"({"status":"fail","msg":"Invalid Username or Password"})"), false,
         false, k401Text, true},
        {"unknown user", kPassword, json(R"({"status":"fail","msg":"Unknown User"})"), false, false, k401Text, true},
        {"another failure", kPassword, json(R"({"status":"fail","msg":"Rate limited"})"), false, false, "Rate limited",
         false},
        {"error record", kPassword, json(R"({"username":"error","msg":"broken"})"), false, true, kDefaultText, false},
        {"HTML 500", kPassword, FakeReply::text("<html>Internal Server Error</html>", "text/html").withStatus(500),
         false, true, kDefaultText, false},
        {"not JSON", kPassword, FakeReply::text("OK"), false, true, kDefaultText, false},
        {"wrong password: the 401 page", "wrong", json("{}"), false, false, k401Text, true},
        {"dropped connection", kPassword, FakeReply::text("x").dropped(), false, true, kDefaultText, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Put back each round because refused cases clear it.
        settings().setValue(QString("stored user"), GRZootoolAccount::UsernameKey);
        zootool.setReply("/api/add/", c.reply);
        proxy().useCredential(kUser, c.password);
        // Cleared so the request count below covers this case only.
        zootool.server.clearRequests();
        EXPECT_EQ(like(publicItem()), c.saved);
        EXPECT_EQ(proxy().isZooCoolError(), c.coolError);
        EXPECT_EQ(proxy().lastServerMessage(), c.message);
        EXPECT_EQ(settings().valueForKey(GRZootoolAccount::UsernameKey).toString(),
                  c.accountReset ? "" : "stored user");
        // At most the first request plus one answer to the 401 challenge.
        EXPECT_LE(zootool.server.requestCount(), 2) << "a challenge is answered once";
    }
}

TEST_F(ZootoolClientTest, ListsKeepOnlyTheirRecordsAndSingleRecordsNeedAnObject)
{
    proxy().useCredential(kUser, kPassword);
    // The number and the string in the list are not records and are dropped, leaving two packs.
    zootool.setReply("/api/users/packs/", json(R"([{"id":"1","name":"a"},3,"x",{"id":"2","name":"b"}])"));
    const auto packs = finished<std::optional<QList<ZTPack>>>([&](auto done) {
        // The paging pair {20, 10} is sent as offset 20 and limit 10.
        proxy().userPacksWithUsername(kUser, {20, 10}, done);
    });
    ASSERT_TRUE(packs.has_value());
    ASSERT_EQ(packs->size(), 2);
    EXPECT_EQ(packs->at(1).name, "b");
    const auto query = testsupport::decodedPairs(zootool.server.lastRequest().query);
    EXPECT_EQ(query.value("username"), kUser);
    EXPECT_EQ(query.value("offset"), "20");
    EXPECT_EQ(query.value("limit"), "10");

    // A like whose user is text rather than an object is dropped.
    zootool.setReply("/api/items/likes/", json(R"([{"user":{"username":"ann"}},{"user":"bob"}])"));
    const auto likers = finished<std::optional<QList<ZTUser>>>([&](auto done) {
        proxy().itemLikesWithUID("u1", {0, 5}, done);
    });
    ASSERT_TRUE(likers.has_value());
    ASSERT_EQ(likers->size(), 1);
    EXPECT_EQ(likers->first().username, "ann");

    // A single-item call answered with a list gives no item, and a list call answered with an
    // object gives no list.
    zootool.setReply("/api/items/info/", json(R"([{"uid":"u1"}])"));
    EXPECT_FALSE((finished<std::optional<ZTItem>>([&](auto done) { proxy().itemWithUID("u1", done); })).has_value());
    zootool.setReply("/api/users/packs/", json(R"({"id":"1"})"));
    EXPECT_FALSE((finished<std::optional<QList<ZTPack>>>([&](auto done) {
                     proxy().userPacksWithUsername(kUser, {0, 1}, done);
                 })).has_value());
}

TEST_F(ZootoolClientTest, ANewPasswordForTheSameUserReplacesTheStoredCredential)
{
    // The refused old password must not stick: the same user with the right password then
    // succeeds.
    proxy().useCredential(kUser, "old password");
    EXPECT_FALSE(like(publicItem()));
    proxy().useCredential(kUser, kPassword);
    EXPECT_TRUE(like(publicItem()));
    zootool.setPassword("changed");
    proxy().useCredential(kUser, "changed");
    EXPECT_TRUE(like(publicItem()));
}

TEST_F(ZootoolClientTest, TheAccountStoresItsCredentialsOnlyAfterASave)
{
    // GRZootoolAccount is shared, so the fields set here carry through every case below.
    GRZootoolAccount &account = GRZootoolAccount::sharedZootoolAccount();
    account.username = kUser;
    account.url = QStringLiteral("https://example.org/a");
    account.title = QStringLiteral("A title");
    account.isShare = false;
    const struct {
        const char *name;
        QString password;
        QString tags;
        bool saved;
        QString sentTags;
    } cases[] = {
        {"wrong password", "wrong", "news", false, "news,"},
        {"only spaces as tags", kPassword, "  \n ", true, ""},
        {"tags", kPassword, "news tech", true, "news tech,"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset each round because a save overwrites them with the submitted user and password.
        settings().setValue(QString("stored user"), GRZootoolAccount::UsernameKey);
        settings().setValue(QString("stored password"), GRZootoolAccount::PasswordKey);
        alerts.shown.clear();
        account.password = c.password;
        account.tags = c.tags;
        EXPECT_EQ(finished<bool>([&](auto done) { account.sendZootool(done); }), c.saved);
        const auto query = testsupport::decodedPairs(zootool.server.lastRequest().query);
        if (c.saved) {
            // Tags of only whitespace are sent empty without a comma, while "news tech" gets the
            // trailing comma.
            EXPECT_EQ(query.value("tags"), c.sentTags);
            // isShare false is sent as "n".
            EXPECT_EQ(query.value("public"), "n");
            EXPECT_EQ(settings().valueForKey(GRZootoolAccount::UsernameKey).toString(), kUser);
            EXPECT_EQ(settings().valueForKey(GRZootoolAccount::PasswordKey).toString(), c.password);
            EXPECT_TRUE(alerts.shown.isEmpty());
        } else {
            EXPECT_FALSE(account.isZooCoolError) << "the form opens again for a refused user";
            ASSERT_EQ(alerts.shown.size(), 1);
            EXPECT_EQ(alerts.shown.first()->title(), "Failed");
            EXPECT_EQ(alerts.shown.first()->message(), k401Text);
        }
    }
}

TEST_F(ZootoolClientTest, TheClientFollowsTheReachabilityOfTheZootoolHost)
{
    testsupport::FakeNetworkReachability network;
    // A new proxy is built so it watches the fake network from its start.
    const std::unique_ptr<ZTProxy> watching = ZTProxy::proxyWithAPIKey(QStringLiteral("another key"));
    EXPECT_FALSE(watching->isZooDown());
    network.setNetwork(testsupport::FakeNetworkReachability::Network::Offline);
    EXPECT_TRUE(watching->isZooDown());
    network.setNetwork(testsupport::FakeNetworkReachability::Network::Carrier);
    EXPECT_FALSE(watching->isZooDown());

    using sys::ReachabilityFlag;
    const struct {
        sys::ReachabilityFlags flags;
        bool localWiFi;
        APReachability::NetworkStatus status;
    } cases[] = {
        {{}, false, APReachability::NotReachable},
        {ReachabilityFlag::Reachable, false, APReachability::ReachableViaWiFi},
        {ReachabilityFlag::Reachable | ReachabilityFlag::IsWWAN, false, APReachability::ReachableViaWWAN},
        {ReachabilityFlag::Reachable | ReachabilityFlag::ConnectionRequired, false, APReachability::NotReachable},
        {ReachabilityFlag::Reachable, true, APReachability::NotReachable},
        {ReachabilityFlag::Reachable | ReachabilityFlag::IsDirect, true, APReachability::ReachableViaWiFi},
    };
    for (const auto &c : cases)
        EXPECT_EQ(APReachability::statusForFlags(c.flags, c.localWiFi), c.status);
}

TEST_F(ZootoolClientTest, NeitherAPasswordInTheAddressNorAReplyReachesTheLog)
{
    QStringList lines;
    // The sink appends every log line to lines.
    foundation::setLogSink([&](const QString &line) { lines << line; });
    proxy().useCredential(kUser, kPassword);
    zootool.setReply("/api/users/create/", FakeReply::text("<html>reply body 42</html>").withStatus(500));
    EXPECT_FALSE(finished<bool>(
        [&](auto done) { proxy().createAccountWithUsername("new", "n@example.org", "s3cret-pw", done); }));
    // Removed before the checks so no later logging writes into lines once it goes out of scope.
    foundation::setLogSink({});
    EXPECT_FALSE(lines.isEmpty());
    for (const QString &line : lines) {
        EXPECT_FALSE(line.contains("s3cret-pw")) << line.toStdString();
        EXPECT_FALSE(line.contains("reply body")) << line.toStdString();
    }
}

TEST_F(ZootoolClientTest, AProfilePictureIsPostedAsEscapedBase64OfItsPng)
{
    proxy().useCredential(kUser, kPassword);
    // A 7 by 5 image with alpha 128, so the PNG must keep alpha for the decoded image to compare
    // equal.
    QImage picture(7, 5, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30, 128));
    EXPECT_TRUE(finished<bool>([&](auto done) { proxy().editProfilePicture(picture, done); }));
    const testsupport::ReceivedRequest request = zootool.server.lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/avatars/upload/");
    ASSERT_TRUE(request.body.startsWith("image="));
    const QRegularExpression formSafe(QStringLiteral("^[A-Za-z0-9%._~-]*$"));
    // mid(6) skips "image="; base64's "+", "/" and "=" must arrive percent-encoded.
    EXPECT_TRUE(formSafe.match(QString::fromLatin1(request.body.mid(6))).hasMatch()) << "a form reads \"+\" as a space";
    const QByteArray png = QByteArray::fromBase64(QByteArray::fromPercentEncoding(request.body.mid(6)));
    EXPECT_EQ(QImage::fromData(png, "PNG"), picture);
}
