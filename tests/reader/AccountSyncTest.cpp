/*
 * Fixture methods shared by the account tests. SetUp points the reader endpoint at a fresh fake
 * service, opens a test account, and registers this object as the account's delegate, alert
 * presenter and "status" observer; TearDown undoes each of these before dropping the service.
 * Every delegate call appends a tagged string to events. synchronize runs the account and, while
 * chain is set, starts the next list after each success. It stops at the status-5 success, at the
 * first failure, or after 10 s.
 */
#include "reader/AccountSyncTest.h"

#include "net/Endpoints.h"
#include "platform/foundation/KeyValueChange.h"
#include "reader/GRAccount.h"
#include "reader/GRErrorManager.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRTag.h"
#include "support/ListChain.h"
#include "support/TestAccount.h"

#include <QTest>

void AccountSyncTest::SetUp()
{
    // State ids are reset here and again in TearDown, so no user id from an earlier test carries
    // into the next one.
    GRItemStateIDs::setStateFullIDWithUserID({});
    reader = std::make_unique<testsupport::FakeGoogleReader>();
    // This is set before the account opens, so the account's requests go to the fake service's
    // address.
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader->server().baseUrl());
    GRErrorManager::sharedInstance().setAlertPresenter(this);
    account = testsupport::openTestAccount(Email, "secret");
    ASSERT_NE(account, nullptr);
    account->setDelegate(this);
    account->addObserver(this, "status");
}

void AccountSyncTest::TearDown()
{
    // The account can be null when SetUp stopped at its ASSERT, so there is nothing to detach.
    if (account) {
        account->removeObserver(this, "status");
        account->setDelegate(nullptr);
    }
    GRErrorManager::sharedInstance().setAlertPresenter(nullptr);
    testsupport::removeTestAccount(Email);
    GRItemStateIDs::setStateFullIDWithUserID({});
    reader.reset();
}

bool AccountSyncTest::waitForIdle()
{
    // Replies and parses arrive through the event loop; idle means nothing is left to arrive.
    const bool idle = QTest::qWaitFor([this] { return account->status() == GRAccount::Idle; }, 5000);
    // Once the status reads Idle, one more pass of the event loop delivers any reply already
    // queued. Idle is then checked again, since such a reply can change the status.
    QCoreApplication::processEvents();
    return idle && account->status() == GRAccount::Idle;
}

bool AccountSyncTest::synchronize()
{
    chain = true;
    events.clear();
    account->run();
    const bool done = QTest::qWaitFor([this] {
        // List 5 is the last of the chain, so its success ends the wait; so does the first failure
        // of either kind.
        return events.contains("succeeded:5") || std::any_of(events.cbegin(), events.cend(), [](const QString &e) {
                   return e.startsWith("failed") || e.startsWith("loginFailed");
               });
    }, 10000);
    // Cleared so that successes later in the test do not start further lists.
    chain = false;
    return done && events.contains("succeeded:5") && waitForIdle();
}

GRTag *AccountSyncTest::tag(const QString &id)
{
    return account->getTagById(id);
}

QStringList AccountSyncTest::parentIds(const QString &id)
{
    QStringList ids;
    if (GRTag *child = tag(id)) {
        for (GRTag *parent : child->parents())
            ids.append(parent->id());
    }
    ids.sort();
    return ids;
}

void AccountSyncTest::accountDidLogin(GRAccount *)
{
    events.append("login");
    // Keeps the validity and status as they were at the moment login is reported, for tests that
    // check the account's state at that point.
    validWhenLoggedIn = account->isValid();
    statusWhenLoggedIn = account->status();
}

void AccountSyncTest::accountDidFailLoginWithError(GRAccount *, const foundation::Error &error)
{
    events.append(QStringLiteral("loginFailed:%1").arg(error.code()));
}

void AccountSyncTest::accountDidSucceedRequest(GRAccount *, int status)
{
    events.append(QStringLiteral("succeeded:%1").arg(status));
    if (chain)
        testsupport::requestNextList(*account, status);
}

void AccountSyncTest::accountDidFailRequestError(GRAccount *, int status, const foundation::Error &error)
{
    // Checks the order: by the time the delegate hears of a failed request, the status is already
    // back to Idle.
    EXPECT_EQ(account->status(), GRAccount::Idle) << "the delegate hears of a failure after status went back";
    events.append(QStringLiteral("failed:%1:%2:%3").arg(status).arg(error.domain()).arg(error.code()));
}

void AccountSyncTest::showAlert(const QString &title, const QString &, const QString &, std::function<void()> dismissed)
{
    // A null title is recorded as "(none)". Calling dismissed at once lets code waiting on the
    // alert carry on.
    alertTitles.append(title.isNull() ? QStringLiteral("(none)") : title);
    dismissed();
}

void AccountSyncTest::observeValueForKeyPath(const QString &, foundation::Observable *,
                                             const foundation::KeyValueChange &, void *)
{
    statuses.append(account->status());
}
