/*
 * Tests for NotificationCenter, where observers are registered by name and sender and post calls
 * them synchronously on whatever thread posts. An empty name or a null sender acts as a wildcard.
 * The tests cover matching, userInfo delivery across threads, forgetting destroyed senders,
 * removal from inside a callback, removal by owner, and registration racing with posting. Each
 * test builds its own center, so no state is shared between tests.
 */
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

#include <QObject>
#include <gtest/gtest.h>
#include <thread>

using namespace foundation;

TEST(NotificationCenter, MatchesByNameAndSender)
{
    NotificationCenter center;
    QObject account;
    QObject otherAccount;
    QStringList heard;
    // Registered in this order, which is the order the expected lists assume. A null sender
    // matches any sender; the third observer's empty name matches any name, but only from
    // otherAccount.
    center.addObserver("Changed", nullptr, [&](const Notification &n) { heard << "any sender:" + n.name; });
    center.addObserver("Changed", &account, [&](const Notification &) { heard << "account only"; });
    center.addObserver({}, &otherAccount, [&](const Notification &n) { heard << "other, any name:" + n.name; });

    struct Case {
        QString name;
        QObject *sender;
        QStringList expected;
    };
    const QList<Case> cases = {
        {"Changed", nullptr, {"any sender:Changed"}},
        {"Changed", &account, {"any sender:Changed", "account only"}},
        {"Changed", &otherAccount, {"any sender:Changed", "other, any name:Changed"}},
        {"Removed", &otherAccount, {"other, any name:Removed"}},
        {"Removed", &account, {}},
    };
    // Each case clears heard first so only that post's deliveries are compared; e.g. "Removed"
    // from account matches nothing, since the only account-specific observer wants "Changed".
    for (const Case &c : cases) {
        heard.clear();
        center.post(c.name, c.sender);
        EXPECT_EQ(heard, c.expected) << c.name.toStdString();
    }
}

TEST(NotificationCenter, DeliversUserInfoSynchronouslyOnThePostingThread)
{
    NotificationCenter center;
    QVariantMap received;
    // Starts true so that the check passes only if the callback really ran off the main thread.
    bool onMain = true;
    center.addObserver("GRCanShowLockViewDidChangeNotification", nullptr, [&](const Notification &n) {
        received = n.userInfo;
        onMain = isMainThread();
    });
    // Checking only after the join shows delivery finished inside post itself, on the spawned
    // thread, rather than being queued to the main thread.
    std::thread([&] { center.post("GRCanShowLockViewDidChangeNotification", nullptr, {{"canShow", false}}); })
        .join();
    EXPECT_EQ(received, QVariantMap({{"canShow", false}}));
    EXPECT_FALSE(onMain);
}

TEST(NotificationCenter, ObserverForADestroyedSenderNoLongerMatches)
{
    NotificationCenter center;
    auto *sender = new QObject;
    int calls = 0;
    center.addObserver("Changed", sender, [&](const Notification &) { ++calls; });
    delete sender;
    // Another object may be born at the same address; it must not be mistaken for the dead one.
    QObject newcomer;
    center.post("Changed", &newcomer);
    // A post with a null sender must not reach an observer tied to a specific sender either.
    center.post("Changed", nullptr);
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, RemovalDuringDeliveryIsSafeAndTakesEffectAtOnce)
{
    NotificationCenter center;
    QStringList heard;
    NotificationCenter::ObserverToken second = 0;
    NotificationCenter::ObserverToken first = 0;
    // Both tokens are captured by reference; second is assigned before the first post, so the
    // callback removes the right registration.
    first = center.addObserver("Ping", nullptr, [&](const Notification &) {
        heard << "first";
        center.removeObserver(first);  // itself
        center.removeObserver(second); // one not yet called
    });
    second = center.addObserver("Ping", nullptr, [&](const Notification &) { heard << "second"; });
    center.addObserver("Ping", nullptr, [&](const Notification &) { heard << "third"; });
    center.post("Ping");
    center.post("Ping");
    // The first post calls first, then third, skipping second, which was removed before its turn;
    // the second post reaches only third.
    EXPECT_EQ(heard, QStringList({"first", "third", "third"}));
}

TEST(NotificationCenter, RemovesAnOwnersRegistrationsByNameOrAll)
{
    NotificationCenter center;
    int owner = 0;
    QStringList heard;
    // The int's address only serves as an owner key grouping these registrations.
    center.addObserver(&owner, "A", nullptr, [&](const Notification &) { heard << "A"; });
    center.addObserver(&owner, "B", nullptr, [&](const Notification &) { heard << "B"; });
    center.addObserver(&owner, "C", nullptr, [&](const Notification &) { heard << "C"; });
    center.addObserver("A", nullptr, [&](const Notification &) { heard << "A, no owner"; });

    center.removeObserver(&owner, "A");
    center.post("A");
    center.post("B");
    center.removeObserver(&owner);
    center.post("B");
    center.post("C");
    // Removing by owner and name leaves the ownerless A and the owner's B and C; removing by owner
    // alone then drops B and C.
    EXPECT_EQ(heard, QStringList({"A, no owner", "B"}));
}

TEST(NotificationCenter, ToleratesRegistrationFromOtherThreadsWhilePosting)
{
    NotificationCenter center;
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        while (!stop) {
            // These short-lived observers may or may not catch a given tick, so calls is never
            // checked.
            const auto token = center.addObserver("Tick", nullptr, [&](const Notification &) { ++calls; });
            center.removeObserver(token);
        }
    });
    int stable = 0;
    center.addObserver("Tick", nullptr, [&](const Notification &) { ++stable; });
    for (int i = 0; i < 2000; ++i)
        center.post("Tick");
    stop = true;
    churn.join();
    // Only the stable observer's count must be exact, showing no post was lost or doubled while
    // the list changed underneath it.
    EXPECT_EQ(stable, 2000);
}
