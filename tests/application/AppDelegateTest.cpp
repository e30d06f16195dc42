/*
 * Shared fixture that launches the application delegate against a fake reader service. SetUp puts
 * the fake reachability back on Wi-Fi, builds a fresh fake reader with two subscriptions and
 * points the reader endpoint at it; tests then configure accounts and launch. TearDown destroys
 * the launch, removes every configured account, restores configuration and theme state and checks
 * that no loading overlay was left shown. waitForSync and tag both read GRAccount::currentAccount,
 * so they follow whichever account the delegate has made current.
 */
#include "AppDelegateTest.h"

#include "appearance/overlays/OWIpadLoadingFactory.h"
#include "appearance/overlays/OWLoadingNestingCounter.h"
#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "mainscreen/taglist/GRGroup.h"
#include "net/Endpoints.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/TestAccount.h"

#include <QTest>

using testsupport::FakeGoogleReader;
using testsupport::FakeNetworkReachability;

FakeNetworkReachability &AppDelegateTest::network()
{
    // Kept to the end of the process: the shared reachability holds on to it.
    static auto *network = new FakeNetworkReachability(FakeNetworkReachability::Network::WiFi);
    return *network;
}

void AppDelegateTest::SetUp()
{
    // The reachability object is shared by the whole process, so each test puts it back on Wi-Fi
    // whatever the previous test set.
    network().setNetwork(FakeNetworkReachability::Network::WiFi);
    reader = std::make_unique<FakeGoogleReader>();
    reader->addSubscription(AlphaFeed, QStringLiteral("Alpha"));
    reader->addSubscription(BetaFeed, QStringLiteral("Beta"));
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader->server().baseUrl());
    // Usage reports go nowhere: a closed local port.
    Endpoints::sharedInstance().setBaseURL(Endpoints::Analytics, QStringLiteral("http://127.0.0.1:1"));
}

void AppDelegateTest::TearDown()
{
    // The launch is destroyed first, then the accounts are removed, and the fake reader goes last.
    m_launch.reset();
    RecordingAppDelegate::showsSignInForm = false;
    for (const QString &email : std::as_const(configuredEmails))
        testsupport::removeTestAccount(email);
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setPositions({});
    configuration->setAppLaunched(false);
    GRThemeManager::sharedInstance().reloadThemeConfig();
    EXPECT_EQ(OWIpadLoadingFactory::counter().count(), 0) << "every overlay shown was hidden";
    reader.reset();
}

GRAccount *AppDelegateTest::configureAccount(const QString &email, const QString &password)
{
    configuredEmails.append(email);
    return testsupport::openTestAccount(email, password);
}

RecordingAppDelegate &AppDelegateTest::launch()
{
    // The earlier launch is destroyed before the new one is made, so two delegates never exist at
    // once.
    m_launch.reset();
    m_launch = std::make_unique<Launch>();
    m_launch->delegate.applicationDidFinishLaunching();
    return m_launch->delegate;
}

::testing::AssertionResult AppDelegateTest::launchSynced()
{
    launch();
    return waitForSync();
}

::testing::AssertionResult AppDelegateTest::waitForSync(int unreadCountsBefore)
{
    // Succeeds only when some account is current and Idle and the fake reader has answered more
    // unread-count requests than the baseline, e.g. a baseline of 2 needs a third request.
    const bool ended = QTest::qWaitFor(
        [&] {
            GRAccount *account = GRAccount::currentAccount();
            return account && account->status() == GRAccount::Idle
                && reader->requestCount("/reader/api/0/unread-count") > unreadCountsBefore;
        },
        10000);
    if (!ended)
        return ::testing::AssertionFailure() << "the sync did not end";
    return ::testing::AssertionSuccess();
}

QStringList AppDelegateTest::subscriptionRows()
{
    QStringList titles;
    for (const GRTag *row : tagList().subscriptionsGroup()->elements()) {
        // Lists only subscription rows, in the group's order; rows of any other tag type are
        // skipped.
        if (row->type() == GRTag::SubscriptionType)
            titles.append(row->title());
    }
    return titles;
}

GRTag *AppDelegateTest::tag(const QString &id) const
{
    GRAccount *account = GRAccount::currentAccount();
    // Returns nullptr when no account is current.
    return account ? account->getTagById(id) : nullptr;
}
