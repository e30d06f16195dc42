/*
 * Tests the reachability stack against a fake platform whose network can be switched at will.
 * Reachability turns platform flags into statuses and into cached queries scheduled on the current
 * thread's run loop. OWReachability reduces these to two observable booleans: network access and
 * Wi-Fi. Switching the fake network makes queries post change notifications and makes
 * OWReachability announce key-value changes, which ChangeRecorder captures in order. Other tests
 * cover flag interpretation, dotted-address parsing, assertion failures turned into exceptions,
 * and loopback on the real system platform.
 */
#include "net/OWReachability.h"
#include "net/Reachability.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/SystemNetworkReachability.h"
#include "support/FakeNetworkReachability.h"

#include <QThread>
#include <gtest/gtest.h>
#include <stdexcept>

using sys::ReachabilityFlag;
using sys::ReachabilityFlags;
using testsupport::FakeNetworkReachability;
using Network = FakeNetworkReachability::Network;

namespace {

// Keeps every key-value announcement as a (key path, new value) pair in arrival order, so a test
// can compare the exact sequence and see that unchanged keys were not announced.
struct ChangeRecorder : foundation::KeyValueObserver {
    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *, const foundation::KeyValueChange &change,
                                void *) override
    {
        // Both observed keys are booleans, so the new value is read as a bool; it is only present
        // because the observations ask for the New option.
        changes.append({keyPath, change.newValue.toBool()});
    }
    QList<QPair<QString, bool>> changes;
};

} // namespace

TEST(OWReachability, ReadsNetworkAccessAndWifiFromTheRoutes)
{
    struct Case {
        Network network;
        bool canAccessNetwork;
        bool isWifi;
    };
    const Case cases[] = {
        {Network::WiFi, true, true},
        {Network::Carrier, true, false},
        {Network::Offline, false, false},
        {Network::LocalOnly, false, true}, // a direct route reaches no further than the local network
    };
    // Each case builds its own fake platform and Reachability, so an earlier case cannot leave
    // state behind for a later one.
    for (const Case &c : cases) {
        FakeNetworkReachability platform(c.network);
        Reachability reachability(&platform);
        const OWReachability state(reachability);
        // Streaming the network as an int names the failing case in the test output.
        EXPECT_EQ(state.canAccessNetwork(), c.canAccessNetwork) << int(c.network);
        EXPECT_EQ(state.isWifi(), c.isWifi) << int(c.network);
    }
}

TEST(OWReachability, AnnouncesOnlyTheValuesThatChange)
{
    FakeNetworkReachability platform(Network::Offline);
    Reachability reachability(&platform);
    OWReachability state(reachability);
    ChangeRecorder recorder;
    foundation::KeyValueObservation access(&state, &recorder, "canAccessNetwork", foundation::KeyValueObservingOption::New);
    foundation::KeyValueObservation wifi(&state, &recorder, "isWifi", foundation::KeyValueObservingOption::New);

    // The first change after start-up is heard: the default route was scheduled when first read.
    platform.setNetwork(Network::Carrier);
    // Going from offline to carrier only turns access on; Wi-Fi stays false and so is not
    // announced.
    EXPECT_EQ(recorder.changes, (QList<QPair<QString, bool>>{{"canAccessNetwork", true}}));

    recorder.changes.clear();
    // Changing flags for an unrelated host, then setting the network it already has, moves neither
    // value, so nothing may be recorded.
    platform.setFlags("www.example.com", ReachabilityFlags()); // a change that alters neither value
    platform.setNetwork(Network::Carrier);
    EXPECT_TRUE(recorder.changes.isEmpty());

    platform.setNetwork(Network::WiFi);
    // From carrier to Wi-Fi access stays true, so only the Wi-Fi key is announced.
    EXPECT_EQ(recorder.changes, (QList<QPair<QString, bool>>{{"isWifi", true}}));
    recorder.changes.clear();
    platform.setNetwork(Network::Offline);
    // Going offline flips both values, and they are expected in this order: access first, then
    // Wi-Fi.
    EXPECT_EQ(recorder.changes, (QList<QPair<QString, bool>>{{"canAccessNetwork", false}, {"isWifi", false}}));
}

TEST(Reachability, ReachableWithoutConnectionNeedsNoConnectionOrACarrier)
{
    // The cases pin the rule: the target must be reachable and either need no connection or be a
    // carrier (WWAN) route. Needing a connection alone, or empty flags, is never enough.
    const QList<QPair<ReachabilityFlags, bool>> cases{
        {ReachabilityFlag::Reachable, true},
        {ReachabilityFlag::Reachable | ReachabilityFlag::ConnectionRequired, false},
        {ReachabilityFlag::Reachable | ReachabilityFlag::ConnectionRequired | ReachabilityFlag::IsWWAN, true},
        {ReachabilityFlag::ConnectionRequired, false},
        {{}, false},
    };
    for (const auto &[flags, expected] : cases)
        EXPECT_EQ(Reachability::isReachableWithoutRequiringConnection(flags), expected) << flags.toInt();
}

TEST(Reachability, StatusesOfTheHostTheDefaultRouteAndTheLocalNetwork)
{
    FakeNetworkReachability platform(Network::Carrier);
    Reachability reachability(&platform);
    // With a host name set, remoteHostStatus asks about that host rather than an address.
    reachability.setHostName("reader.example.com");
    EXPECT_EQ(reachability.remoteHostStatus(), Reachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(reachability.internetConnectionStatus(), Reachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(reachability.localWiFiConnectionStatus(), Reachability::NotReachable);

    // A local-only network reaches nothing beyond the local network, yet it still counts as local
    // Wi-Fi.
    platform.setNetwork(Network::LocalOnly);
    EXPECT_EQ(reachability.internetConnectionStatus(), Reachability::NotReachable);
    EXPECT_EQ(reachability.localWiFiConnectionStatus(), Reachability::ReachableViaWiFiNetwork);

    platform.setFlags("reader.example.com", std::nullopt); // the platform gives no flags
    // When the platform gives no flags for the host, the status falls back to NotReachable rather
    // than failing.
    EXPECT_EQ(reachability.remoteHostStatus(), Reachability::NotReachable);
    EXPECT_FALSE(reachability.isHostReachable(""));

    // Clearing the host name leaves the address as the target of remoteHostStatus.
    reachability.setHostName({});
    reachability.setAddress("10.0.0.1");
    platform.setNetwork(Network::WiFi);
    EXPECT_EQ(reachability.remoteHostStatus(), Reachability::ReachableViaWiFiNetwork);
}

TEST(Reachability, CachesSchedulesAndStopsItsQueries)
{
    FakeNetworkReachability platform(Network::WiFi);
    Reachability reachability(&platform);
    int posts = 0;
    // A null sender means posts from any query are counted.
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        ReachabilityQuery::ChangedNotification, nullptr, [&](const foundation::Notification &) { ++posts; });

    ReachabilityQuery *route = reachability.reachabilityRefForAddress("0.0.0.0");
    // Asking twice for the same address returns the cached query, not a new one.
    EXPECT_EQ(reachability.reachabilityRefForAddress("0.0.0.0"), route);
    EXPECT_TRUE(route->isScheduledOnRunLoop(QThread::currentThread()));
    // An empty host name yields no query at all.
    EXPECT_EQ(reachability.reachabilityRefForHostName(""), nullptr);
    platform.setNetwork(Network::Offline);
    EXPECT_EQ(posts, 1);

    // Stopping unschedules the cached query, so the next network change posts nothing and the
    // count stays at one.
    reachability.stopListeningForReachabilityChanges();
    EXPECT_FALSE(route->isScheduledOnRunLoop(QThread::currentThread()));
    platform.setNetwork(Network::WiFi);
    EXPECT_EQ(posts, 1);

    reachability.setNetworkStatusNotificationsEnabled(false);
    // With notifications disabled, newly created queries are not scheduled either.
    EXPECT_FALSE(reachability.reachabilityRefForHostName("h")->isScheduledOnRunLoop(QThread::currentThread()));
    // The default center outlives this test, and the block captures the local counter by
    // reference, so the observer must be removed here.
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(Reachability, ParsesDottedAddressesAndRefusesMissingTargets)
{
    // The dotted parts become bytes from high to low: 169 is 0xA9 and 254 is 0xFE, giving
    // 0xA9FE0000.
    EXPECT_EQ(Reachability::addressFromString("169.254.0.0"), 0xA9FE0000u);
    EXPECT_EQ(Reachability::addressFromString("0.0.0.0"), 0u);
    EXPECT_FALSE(Reachability::addressFromString("").has_value());
    // 300 does not fit in a byte, so parsing yields no value instead of wrapping.
    EXPECT_FALSE(Reachability::addressFromString("300.1.1.1").has_value());
    EXPECT_FALSE(Reachability::addressFromString("::1").has_value());

    FakeNetworkReachability platform;
    Reachability reachability(&platform);
    QString failure;
    // The handler throws, so a failed assertion becomes a catchable exception, and it records the
    // message so the test can check which assertion fired.
    foundation::setAssertionHandler([&](const char *condition, const char *, int) {
        failure = condition;
        throw std::logic_error(condition);
    });
    // Neither a host name nor an address has been set.
    EXPECT_THROW(reachability.remoteHostStatus(), std::logic_error);
    EXPECT_EQ(failure, "No hostName or address specified. Cannot determine reachability.");
    EXPECT_THROW(reachability.reachabilityRefForAddress("not-an-address"), std::logic_error);
    EXPECT_EQ(failure, "Failed to convert an IP address string to a sockaddr_in: not-an-address");
    // Restoring the default handler keeps later tests from throwing on assertions.
    foundation::setAssertionHandler({});
}

TEST(SystemNetworkReachability, LoopbackIsAlwaysReachable)
{
    const sys::SystemNetworkReachability platform;
    for (const QString &host : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")})
        EXPECT_TRUE(Reachability::isReachableWithoutRequiringConnection(platform.flagsForHostName(host).value()));
    EXPECT_TRUE(platform.flagsForAddress(0x7F000001).value().testFlag(ReachabilityFlag::Reachable));
}
