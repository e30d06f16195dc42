// Our JSON reader against nlohmann::json's DOM parse on a 1,000-item stream-contents reply.
#include "StreamContentsFixture.h"
#include "json/JTJsonParser.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <QVariantMap>
#include <cstdio>
#include <map>
#include <string>

namespace {

const QByteArray &reply()
{
    // The reply is built on the first call only, so generating it is never timed. All three
    // benchmarks parse the same bytes.
    static const QByteArray bytes = makeStreamContentsReply(1000);
    return bytes;
}

void BM_Quillfeed_Utf8(benchmark::State &state)
{
    const QByteArray &json = reply();
    for (auto _ : state) {
        JTJsonParser parser;
        QVariant value = parser.objectWithUtf8(json);
        // A parse that does not yield all 1,000 items marks the run as an error instead of
        // reporting a misleading time.
        if (value.toMap().value(QStringLiteral("items")).toList().size() != 1000)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_Quillfeed_Utf8)->Unit(benchmark::kMillisecond);

void BM_Quillfeed_String(benchmark::State &state)
{
    // The conversion happens once outside the loop, so only the string parse is timed. This
    // benchmark checks no result.
    const QString json = QString::fromUtf8(reply());
    for (auto _ : state) {
        JTJsonParser parser;
        QVariant value = parser.objectWithString(json);
        benchmark::DoNotOptimize(value);
    }
    // Throughput counts the UTF-8 size, the same basis as the other two benchmarks.
    state.SetBytesProcessed(state.iterations() * reply().size());
}
BENCHMARK(BM_Quillfeed_String)->Unit(benchmark::kMillisecond);

void BM_Nlohmann_Dom(benchmark::State &state)
{
    const std::string json = reply().toStdString();
    for (auto _ : state) {
        nlohmann::json value = nlohmann::json::parse(json);
        if (value["items"].size() != 1000)
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * qint64(json.size()));
}
BENCHMARK(BM_Nlohmann_Dom)->Unit(benchmark::kMillisecond);

// Prints the usual table, then each of our runs against the baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // Only per-iteration runs are kept, not aggregates, keyed by benchmark name.
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto baseline = times.find("BM_Nlohmann_Dom");
        // If a filter left the baseline out, no ratio table is printed.
        if (baseline == times.end())
            return;
        std::printf("\nReply: %.1f MB. Time relative to nlohmann::json DOM parse (below 1 is faster):\n",
                    double(reply().size()) / 1e6);
        // The std::map prints the names in alphabetical order. A run of 12 ms against a 30 ms
        // baseline prints 0.40.
        for (const auto &[name, time] : times)
            if (name != baseline->first)
                std::printf("  %-22s %.2f\n", name.c_str(), time / baseline->second);
    }

private:
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Passing the reporter here replaces the default console output with the table plus ratios.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
