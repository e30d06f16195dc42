/*
 * make builds both stores once per process. It starts a fake reader server seeded with the large
 * account, points the Reader endpoint at it and turns item sync off. For each email it removes old
 * files, lets a launched application sync the lists, and closes. It then reopens the items
 * account, imports each feed's newest items straight from the seed's stream replies, and checks
 * the stored count.
 */
#include "BenchStores.h"

#include "BenchAccount.h"
#include "LargeReaderAccount.h"
#include "LaunchedApplication.h"
#include "SyncProgress.h"

#include "core/GRConfiguration.h"
#include "mainscreen/taglist/GRGroup.h"
#include "net/Endpoints.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRTag.h"
#include "reader/sync/GRStreamImport.h"
#include "reader/sync/GRStreamRequest.h"
#include "support/FakeGoogleReader.h"

#include <cstdio>

namespace benchstores {

namespace {

// A list sync that has not ended within 120 seconds counts as failed.
constexpr int ListSyncTimeoutMs = 120000;

// The account's lists, synchronised by the application as at a first launch (items are not).
bool syncLists(testsupport::FakeGoogleReader &reader, const QString &email)
{
    reader.setCredentials(email, benchaccount::Password);
    GRAccount *account = benchaccount::open(email);
    SyncProgress progress(*account, GRAccount::UnreadCounts);
    const LaunchedApplication app;
    const bool ended = progress.waitForEnd(ListSyncTimeoutMs);
    if (!ended)
        std::fprintf(stderr, "the lists of %s did not sync: %s\n", qPrintable(email), qPrintable(progress.history()));
    // True only if the sync ended in time and every one of the account's feeds arrived as a
    // subscription.
    return ended && account->subscriptions().size() == LargeReaderAccount::FeedCount;
}

// Every feed's newest items, through the reader's own import of a stream reply.
void importItems(const LargeReaderAccount &seed, GRAccount &account)
{
    for (int f = 0; f < LargeReaderAccount::FeedCount; ++f) {
        GRTag *feed = account.getTagById(LargeReaderAccount::feedId(f));
        // The loop stops at the first missing feed or failed import. The stored count then falls
        // short, so make returns false.
        if (!feed)
            return;
        GRStreamImport::Job job;
        job.coordinator = account.context()->sharedCoordinator();
        job.tagId = feed->objectId();
        job.tagClass = feed->tagTypeByClass();
        job.kind = GRStreamRequest::Newest;
        // The requested count n and recentItemsCount are both 100, matching the reply built for
        // each feed.
        job.params = {{"n", QString::number(ItemsPerFeed)}};
        job.recentItemsCount = ItemsPerFeed;
        job.body = seed.streamContents(f, ItemsPerFeed);
        if (GRStreamImport(job).run().error)
            return;
    }
}

} // namespace

bool make()
{
    // The static keeps the first result: later calls return it, even a false, without building
    // again.
    static const bool made = [] {
        testsupport::FakeGoogleReader reader;
        LargeReaderAccount seed(reader);
        Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader.server().baseUrl());
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        configuration->setSynchronizeItems(false);
        configuration->setShowingGroup(GRGroup::Subscriptions);
        for (const QString &email : {ListsOnlyEmail, WithItemsEmail}) {
            benchaccount::removeFiles(email);
            if (!syncLists(reader, email))
                return false;
            benchaccount::close();
        }
        GRAccount *account = benchaccount::open(WithItemsEmail);
        importItems(seed, *account);
        const unsigned stored = GRCoreData::countForObjectsInContext(account->context(), QStringLiteral("Item"));
        benchaccount::close();
        std::printf("Stores made: %u items stored\n", stored);
        // 500 feeds × 100 items must equal exactly 50,000 stored items.
        return stored == unsigned(LargeReaderAccount::FeedCount * ItemsPerFeed);
    }();
    return made;
}

} // namespace benchstores
