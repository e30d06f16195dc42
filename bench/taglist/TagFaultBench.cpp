// What the account's tags cost the main thread at the end of a sync's lists: reading every tag
// again once they were unloaded (as an import's merge and the end of a tag's download leave them),
// as the subscription list does to pick the tags to download; and saving a new unread count of
// every tag, as the first stream reply does before its import.
#include "BenchAccount.h"
#include "BenchStores.h"

#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRTag.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ReadEveryUnloadedTag(benchmark::State &state)
{
    if (!benchstores::make()) {
        state.SkipWithError("the stores could not be made");
        return;
    }
    GRAccount *account = benchaccount::open(benchstores::ListsOnlyEmail);
    const QSet<GRTag *> tags = account->tags();
    for (auto _ : state) {
        state.PauseTiming();
        for (GRTag *tag : tags)
            account->context()->refreshObject(tag, false);
        state.ResumeTiming();
        for (GRTag *tag : tags)
            benchmark::DoNotOptimize(tag->updatedDate());
    }
    state.counters["tags"] = double(tags.size());
    state.counters["per_tag"] = benchmark::Counter(double(tags.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
    benchaccount::close();
}
BENCHMARK(BM_ReadEveryUnloadedTag)->Unit(benchmark::kMillisecond);

void BM_SaveEveryTagsUnreadCount(benchmark::State &state)
{
    if (!benchstores::make()) {
        state.SkipWithError("the stores could not be made");
        return;
    }
    GRAccount *account = benchaccount::open(benchstores::ListsOnlyEmail);
    const QSet<GRTag *> tags = account->tags();
    qint64 round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (GRTag *tag : tags)
            tag->setValue("unreadCount", round % 2 ? tag->unreadCount() + 1 : tag->unreadCount() - 1);
        state.ResumeTiming();
        GRCoreData::save(account->context());
    }
    state.counters["tags"] = double(tags.size());
    benchaccount::close();
}
BENCHMARK(BM_SaveEveryTagsUnreadCount)->Unit(benchmark::kMillisecond);

} // namespace
