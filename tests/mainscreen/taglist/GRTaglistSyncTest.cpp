// The subscription list drives a whole sync against the fake service: the chain of lists, then
// the download of the tags marked for refresh or prefetching, the status strip all along, and
// what a refused or timed-out sign-in leads to.
#include "TaglistScreenTest.h"

#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/taglist/GRGroup.h"
#include "platform/ui/views/View.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRTag.h"
#include "reader/RecordingErrorAlertPresenter.h"
#include "support/QtPrinters.h"

#include <QTest>
#include <QUrl>

namespace {

using namespace std::chrono_literals;

// Path prefixes matched against the requests the fake service records.
const QByteArray Api = "/reader/api/0/";
const QByteArray StreamPath = Api + "stream/contents/";
const QByteArray SignInPath = "/accounts/ClientLogin";

// Fixture account: Alpha in Tech, Beta in Tech and News, Gamma at the top level, one followed
// person, one recommendation, and unread counts of 3 for Alpha and Tech.
class GRTaglistSyncTest : public TaglistScreenTest {
protected:
    void SetUp() override
    {
        TaglistScreenTest::SetUp();
        reader->addSubscription(Alpha, "Alpha", {"Tech"});
        reader->addSubscription(Beta, "Beta", {"Tech", "News"});
        reader->addSubscription(Gamma, "Gamma");
        reader->addFriend({{"stream", Person}, {"types", QStringList{"1"}}, {"displayName", "Pat"}});
        reader->addRecommendation("feed/http://recommended.example/atom", "Recommended");
        reader->setUnreadCount(Alpha, 3, "1796083200000000");
        reader->setUnreadCount(reader->labelId("Tech"), 3, "1796083200000000");
    }

    // The list requests received since `from`, by their last path part.
    QStringList listRequests(qsizetype from = 0) const
    {
        // Keeps GET requests under the API prefix, leaving out item downloads and token requests,
        // named by what follows the prefix: "/reader/api/0/tag/list" gives "tag/list".
        QStringList names;
        for (const auto &request : reader->server().requests().mid(from)) {
            if (request.path.startsWith(Api) && !request.path.startsWith(StreamPath) && request.method == "GET"
                && !request.path.endsWith("/token"))
                names.append(QString::fromUtf8(request.path.mid(Api.size())));
        }
        return names;
    }

    // The tags whose items were asked for since `from`, in order.
    QList<GRTag *> downloadedTags(qsizetype from = 0) const
    {
        QList<GRTag *> tags;
        for (const auto &request : reader->server().requests().mid(from)) {
            if (!request.path.startsWith(StreamPath))
                continue;
            // Stream ids arrive percent-encoded in the path; the recommended stream maps to the
            // recommended-items state tag, any other stream is looked up by id and may give null.
            const QString stream = QUrl::fromPercentEncoding(request.path.mid(StreamPath.size()));
            tags.append(stream == GRItemStateIDs::current()->recommended ? account->stateRecommendedItems() : tag(stream));
        }
        return tags;
    }

    static QStringList titles(const QList<GRTag *> &tags)
    {
        QStringList list;
        for (const GRTag *each : tags)
            list.append(each ? each->title() : QStringLiteral("(unknown stream)"));
        return list;
    }

    // The strip's texts as the user sees them: the account is idle between two requests of a
    // sync only for an instant, which the strip never shows.
    QStringList shownStripTexts() const
    {
        // Skips every empty text but the last, and any repeat of the text just kept:
        // "Connecting...", "", "Connecting...", "Syncing..." gives "Connecting...", "Syncing...".
        QStringList shown;
        for (qsizetype i = 0; i < stripTexts.size(); ++i) {
            const bool last = i == stripTexts.size() - 1;
            if ((stripTexts[i].isEmpty() && !last) || (!shown.isEmpty() && shown.last() == stripTexts[i]))
                continue;
            shown.append(stripTexts[i]);
        }
        return shown;
    }

    // One such log line is written per sync that reaches the download step.
    QStringList refreshCountsLogged() const { return logLines.filter(QStringLiteral("Will refresh tags:")); }

    static inline const QString Alpha = QStringLiteral("feed/http://alpha.example/rss");
    static inline const QString Beta = QStringLiteral("feed/http://beta.example/rss");
    static inline const QString Gamma = QStringLiteral("feed/http://gamma.example/rss");
    static inline const QString Person = QStringLiteral("user/09000000000000000001/state/com.google/broadcast");
};

TEST_F(GRTaglistSyncTest, TheRefreshButtonWalksTheListsInOrderThenDownloadsTheMarkedTagsGroupOnScreenFirst)
{
    // Puts Home on screen, so the state tags are the group downloaded first.
    list->statesButtonSelected();
    // The toolbar offers cancel instead of refresh exactly while the items download.
    QList<int> cancelOffered, refreshOffered;
    // Records each new status under the button offered at that moment; the refresh and cancel
    // buttons must never be shown or hidden together.
    statusChanged = [&](int) {
        (split->cancelRefreshButtonControl()->isViewHidden() ? refreshOffered : cancelOffered).append(account->status());
        EXPECT_NE(split->refreshButtonControl()->isViewHidden(), split->cancelRefreshButtonControl()->isViewHidden());
    };
    ASSERT_TRUE(refresh()) << logLines.join('\n').toStdString();
    EXPECT_EQ(cancelOffered, QList<int>{GRAccount::DownloadingItems});
    EXPECT_FALSE(refreshOffered.contains(GRAccount::DownloadingItems));

    // The chain's order: recommendations, subscriptions, tags, friends, then unread counts.
    EXPECT_EQ(listRequests(), (QStringList{"recommendation/list", "subscription/list", "tag/list", "friend/list",
                                           "unread-count"}));

    // Every tag of a new account needs its items; Home is on screen, so the states go first.
    const QList<GRTag *> downloaded = downloadedTags();
    ASSERT_FALSE(downloaded.isEmpty());
    EXPECT_EQ(downloaded.first(), account->stateAllItems());
    QList<GRTag *> inListOrder;
    // Downloaded tags reordered by their place in the list, each once; comparing titles keeps
    // failure messages readable.
    for (GRTag *each : list->arrangedTags()) {
        if (downloaded.contains(each) && !inListOrder.contains(each))
            inListOrder.append(each);
    }
    EXPECT_EQ(titles(downloaded), titles(inListOrder)) << "each tag once, in the list's order";
    for (const QString &id : {Alpha, Beta, Gamma, reader->labelId("Tech"), reader->labelId("News"), Person})
        EXPECT_TRUE(downloaded.contains(tag(id))) << id.toStdString();
    EXPECT_EQ(refreshCountsLogged().size(), 1);

    // One strip text per list of the chain, then one per downloaded tag, then an empty text once
    // the account is idle.
    QStringList expectedStrip{"Connecting...", "Syncing subscription list...", "Syncing friend list...",
                              "Syncing unread count...", "Connecting..."};
    for (const QString &title : titles(downloaded))
        expectedStrip.append(QStringLiteral("Checking \"%1\"").arg(title));
    expectedStrip.append(QString());
    EXPECT_EQ(shownStripTexts(), expectedStrip);

    GRiPadStatusView *strip = list->statusView();
    // qWaitFor polls, settling each time, until the strip has no superview.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        settle();
        return strip->superview() == nullptr;
    })) << "the strip is pulled out once the account is idle";
}

TEST_F(GRTaglistSyncTest, TheEndOfTheChainDownloadsOnlyWhenItemsSyncOrTheRefreshButtonAsks)
{
    ASSERT_TRUE(refresh());

    struct Case {
        const char *what;
        bool synchronizeItems;
        bool refreshButton;
        QStringList lists;
        bool downloads;
    };
    const QStringList fullChain{"recommendation/list", "subscription/list", "tag/list", "friend/list", "unread-count"};
    // The refresh button asks for one full sync: the run after it follows the setting again.
    const QList<Case> cases = {
        {"a run at launch, items not synced", false, false, {"unread-count"}, false},
        {"a run at launch, items synced", true, false, fullChain, true},
        {"the refresh button, items not synced", false, true, fullChain, true},
        {"a run after the refresh button, items not synced", false, false, {"unread-count"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GRConfiguration::sharedInstance()->setSynchronizeItems(c.synchronizeItems);
        const qsizetype before = reader->server().requests().size();
        // Cleared per case, so the strip checks cover this run alone.
        stripTexts.clear();
        ASSERT_TRUE(c.refreshButton ? refresh() : run());

        EXPECT_EQ(listRequests(before), c.lists);
        EXPECT_EQ(!downloadedTags(before).isEmpty(), c.downloads);
        EXPECT_EQ(shownStripTexts().filter("Checking").isEmpty(), !c.downloads);
        EXPECT_EQ(shownStripTexts().last(), QString());
    }
}

TEST_F(GRTaglistSyncTest, ARefusedRecommendationListLeavesTheRestOfTheChainToRun)
{
    const QStringList fullChain{"recommendation/list", "subscription/list", "tag/list", "friend/list", "unread-count"};
    RecordingErrorAlertPresenter errorAlerts;
    // Two HTTP errors and a dropped connection; each must let the rest of the chain run.
    const QList<std::pair<const char *, testsupport::FakeReply>> refusals = {
        {"not offered", testsupport::FakeReply::status(404, "Not found")},
        {"not implemented", testsupport::FakeReply::status(501, "Not implemented")},
        {"connection lost", testsupport::FakeReply::text("{}").dropped()},
    };
    for (const auto &[what, reply] : refusals) {
        SCOPED_TRACE(what);
        reader->setFault(Api + "recommendation/list", reply);
        const qsizetype before = reader->server().requests().size();
        ASSERT_TRUE(refresh());
        EXPECT_TRUE(errorAlerts.shown.empty()) << "no alert for the recommendations";
        EXPECT_EQ(listRequests(before), fullChain);
        ASSERT_NE(tag(Alpha), nullptr);
        // An unread count of 3 for Alpha shows the unread-count request still ran and was merged.
        EXPECT_EQ(tag(Alpha)->unreadCount(), 3);
        EXPECT_NE(tag(Person), nullptr);
        EXPECT_FALSE(downloadedTags(before).isEmpty());
    }
}

TEST_F(GRTaglistSyncTest, AFailedListThatShowsAnAlertStillEndsTheChain)
{
    RecordingErrorAlertPresenter errorAlerts;
    reader->setFault(Api + "subscription/list", testsupport::FakeReply::status(500, "Down"));
    refresh();
    // The chain stops at the failed subscription list and no item download follows.
    EXPECT_EQ(listRequests(), (QStringList{"recommendation/list", "subscription/list"}));
    ASSERT_EQ(errorAlerts.shown.size(), 1u);
    // Exactly one alert, titled after the failed list.
    EXPECT_EQ(errorAlerts.shown.front().title, "Sync Subscription List Failed");
    EXPECT_TRUE(downloadedTags().isEmpty());
}

TEST_F(GRTaglistSyncTest, WithNoTagMarkedForRefreshTheChainEndsWithoutADownload)
{
    GRConfiguration::sharedInstance()->setSynchronizeItems(true);
    // With every tag deleted, no tag can be marked for refresh.
    for (GRTag *each : account->tags())
        GRTag::deleteTag(each);
    logLines.clear();

    // Reports success of the unread-count step, the chain's last link, straight to the delegate,
    // without a request.
    account->delegate()->accountDidSucceedRequest(account, GRAccount::UnreadCounts);
    QTest::qWait(50);

    // The end of the chain still logs a count, here zero, and returns the account to idle.
    EXPECT_EQ(refreshCountsLogged(), QStringList{"Will refresh tags: 0"});
    EXPECT_EQ(account->status(), GRAccount::Idle);
    EXPECT_TRUE(downloadedTags().isEmpty());
}

TEST_F(GRTaglistSyncTest, ARefusedPasswordAsksForANewOneOnlyWhileNoFormIsUp)
{
    // Changed before the first run, so the very first sign-in is refused.
    reader->setCredentials(testsupport::FakeGoogleReader::DefaultEmail, "changed elsewhere");

    ASSERT_TRUE(run());
    EXPECT_EQ(host.changePasswordForms, 1);
    ASSERT_NE(split->modalViewController(), nullptr);
    EXPECT_EQ(reader->requestCount(SignInPath), 1) << "a refused sign-in is not tried again";

    // A second run signs in again, but the form already up keeps a second one from opening.
    ASSERT_TRUE(run());
    EXPECT_EQ(reader->requestCount(SignInPath), 2);
    EXPECT_EQ(host.changePasswordForms, 1) << "the form already asks";

    // Once the form is dismissed, the next refusal opens a new one.
    split->dismissModalViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(run());
    EXPECT_EQ(host.changePasswordForms, 2);
}

TEST_F(GRTaglistSyncTest, APasswordTheServiceStopsTakingIsAskedForAfterOneMoreSignIn)
{
    ASSERT_TRUE(run());
    // Changed on the service while the application runs; its sign-ins answer 401.
    reader->setCredentials(testsupport::FakeGoogleReader::DefaultEmail, "changed elsewhere");
    // A 401 whose body names bad authentication.
    reader->setFault(SignInPath, testsupport::FakeReply::status(401, "Error=BadAuthentication\n"));
    const int signIns = reader->requestCount(SignInPath);

    ASSERT_TRUE(refresh());
    // Exactly one more sign-in before the form is shown.
    EXPECT_EQ(reader->requestCount(SignInPath), signIns + 1);
    EXPECT_EQ(host.changePasswordForms, 1);
    ASSERT_NE(split->modalViewController(), nullptr);
}

TEST_F(GRTaglistSyncTest, ASignInThatTimesOutIsTriedAgainLaterEachTime)
{
    // A fake clock, so time-outs and waits pass only when the test advances it.
    clock.emplace();
    account->setIsValid(true); // signed in before, on an earlier launch
    // The reply stalls before any byte, so each sign-in ends only by time-out.
    reader->setFault(SignInPath, testsupport::FakeReply::text("Auth=").stallingAfter(0));
    int signIns = 0;
    // Counts one more expected sign-in, waits for its request, then lets it time out and expects
    // the account idle.
    const auto signInTimesOut = [&] {
        ++signIns;
        ASSERT_TRUE(QTest::qWaitFor([&] { return reader->requestCount(SignInPath) == signIns; }));
        clock->advance(OWHttpRequest::DefaultRequestTimeout);
        ASSERT_EQ(account->status(), GRAccount::Idle);
    };

    account->run();
    signInTimesOut();
    // The waits double: nothing at 1999 ms, a new sign-in at 2000 ms, then the same at 4000 and
    // 8000 ms.
    for (const auto wait : {2000ms, 4000ms, 8000ms}) {
        SCOPED_TRACE(wait.count());
        clock->advance(wait - 1ms);
        QTest::qWait(50);
        EXPECT_EQ(reader->requestCount(SignInPath), signIns) << "not yet";
        clock->advance(1ms);
        signInTimesOut();
    }

    // Signed in at last: a later time-out starts again with the shortest wait.
    reader->clearFault(SignInPath);
    // 16000 ms is the next wait in the doubling; with the fault cleared, this sign-in succeeds.
    clock->advance(16000ms);
    ASSERT_TRUE(waitForSyncEnd());
    ASSERT_TRUE(account->isLogin());
    // Clearing the auth forces the next run to sign in again.
    account->setAuth({});
    reader->setFault(SignInPath, testsupport::FakeReply::text("Auth=").stallingAfter(0));
    signIns = reader->requestCount(SignInPath);
    account->run();
    signInTimesOut();
    // After a success, the wait starts again at 2000 ms.
    clock->advance(2000ms);
    signInTimesOut();
}

TEST_F(GRTaglistSyncTest, ATimedOutSignInWaitsWhenTheAccountIsNotValidOrSignedInAlready)
{
    clock.emplace();
    const foundation::Error timedOut(QStringLiteral("watchdog"), foundation::Error::TimedOut);
    struct Case {
        const char *what;
        bool valid;
        bool signedIn;
    };
    for (const Case &c : {Case{"never signed in", false, false}, Case{"signed in meanwhile", true, true}}) {
        SCOPED_TRACE(c.what);
        account->setIsValid(c.valid);
        account->setAuth(c.signedIn ? reader->auth() : QString());
        account->delegate()->accountDidFailLoginWithError(account, timedOut);
        // 200 s is well past every wait tried above (2 + 4 + 8 + 16 s), so any scheduled retry
        // would have fired.
        clock->advance(200000ms);
        QTest::qWait(50);
        // Neither a never-valid account nor one that is signed in already schedules another
        // sign-in.
        EXPECT_EQ(reader->requestCount(SignInPath), 0);
        EXPECT_EQ(account->status(), GRAccount::Idle);
    }
}

} // namespace
