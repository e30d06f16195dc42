// What it costs the main thread to read the account's tags again once they were unloaded, as an
// import's merge and the end of a tag's download leave them: at the end of a sync's lists the
// subscription list reads every tag once to pick those to download.
#include "BenchAccount.h"
#include "BenchStores.h"

#include "platform/store/Context.h"
#include "reader/GRAccount.h"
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

} // namespace
