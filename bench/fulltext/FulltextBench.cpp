// Full text: how long the extraction of a downloaded page takes, from being queued to the article
// (median and worst over the runs), and the longest the main thread was busy meanwhile (the
// page renders in the engine's own process: the goal is no stall over 16 ms). The decoding and
// cleaning of the page, which run on a worker, are timed apart.
#include "ArticlePages.h"
#include "BusyApplication.h"

#include "reading/offline/GRDownloadContentHandler.h"
#include "reading/offline/GRPageCharset.h"
#include "reading/offline/GRPageCleaner.h"

#include <QUrl>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

double maximum(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

void BM_Extraction(benchmark::State &state, const ArticlePage &page)
{
    double longestMs = 0;
    for (auto _ : state) {
        GRDownloadContentHandler handler(GRPageCleaner::withoutInertElements(page.html).value_or(QString()),
                                         QUrl("http://news.example.com/story"));
        BusyApplication::instance()->takeBusy();
        handler.enqueue();
        if (!BusyApplication::runUntil([&] { return handler.isFinished(); }))
            state.SkipWithError("the extraction did not end");
        else if (handler.outcome() != GRDownloadContentHandler::Outcome::Extracted)
            state.SkipWithError("no article was found");
        longestMs = std::max(longestMs, BusyApplication::instance()->takeBusy().longestMs);
    }
    state.counters["page_kB"] = double(page.html.toUtf8().size()) / 1024;
    state.counters["longest_main_ms"] = longestMs;
}

void BM_DecodePage(benchmark::State &state, const ArticlePage &page)
{
    const QByteArray bytes = page.html.toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(GRPageCleaner::withoutInertElements(GRPageCharset::decodePage(bytes, "text/html")));
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
}

// Hostile pages of about 800 KB after one paragraph:
enum HostileShape {
    UnclosedScripts, // 16,000 script elements that never close
    ClosedScripts,   // the same elements closed, so the cleaner reads the whole page and takes out every one
    EndTagFragments, // one script full of end tags cut short and comments that open inner scripts
    OpenComments,    // comments full of dashes that never end
};

QString hostilePage(HostileShape shape)
{
    QString page = QStringLiteral("<html><body><p>The only paragraph.</p>");
    if (shape == EndTagFragments)
        page += QStringLiteral("<script>");
    for (int i = 0; i < 16000; ++i) {
        switch (shape) {
        case UnclosedScripts:
        case ClosedScripts:
            page += QStringLiteral("<script type=\"text/javascript\">var n = %1;%2")
                        .arg(i % 10)
                        .arg(shape == ClosedScripts ? "</script>" : "");
            break;
        case EndTagFragments:
            page += QStringLiteral("</scrip%1<!--<script </script-->").arg(i % 10);
            break;
        case OpenComments:
            page += QStringLiteral("<!-- -- <script> --!%1 <!-").arg(i % 10);
            break;
        }
    }
    return page;
}

// The cleaner, and a plain copy of the same characters as the baseline: the cleaner should cost a
// small multiple of the copy, not grow with the square of the page.
void BM_CleanHostilePage(benchmark::State &state)
{
    const QString page = hostilePage(HostileShape(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(GRPageCleaner::withoutInertElements(page));
    state.SetBytesProcessed(qint64(state.iterations()) * page.size() * qint64(sizeof(QChar)));
}

void BM_CopyHostilePage(benchmark::State &state)
{
    const QString page = hostilePage(HostileShape(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QString(page.constData(), page.size()));
    state.SetBytesProcessed(qint64(state.iterations()) * page.size() * qint64(sizeof(QChar)));
}

} // namespace

// The argument is the page's HostileShape.
BENCHMARK(BM_CleanHostilePage)->DenseRange(UnclosedScripts, OpenComments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyHostilePage)->DenseRange(UnclosedScripts, OpenComments)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    prepareBenchEnvironment(QUILLFEED_SOURCE_DIR);
    BusyApplication app(argc, argv);

    const QList<ArticlePage> pages = articlePages();
    for (const ArticlePage &page : pages) {
        benchmark::RegisterBenchmark(("BM_Extraction/" + page.name).toStdString().c_str(), BM_Extraction, page)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(9)
            ->ComputeStatistics("max", maximum)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("BM_DecodePage/" + page.name).toStdString().c_str(), BM_DecodePage, page)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
