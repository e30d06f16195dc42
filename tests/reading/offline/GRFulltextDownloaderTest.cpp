/*
 * Tests of the full-text downloader against a local fake server. Each test makes an item that
 * links to a route, starts a load directly or through a data source, waits for the item's text
 * status, and checks the stored article or the failure page. RecordingTextSource hands out queued
 * links and records which items finish. BusyWorkers occupies the global thread pool, Gate holds
 * replies until opened, and the manual clocks drive time-outs without real waiting. SetUp wires
 * the background source; TearDown stops the downloader and unsets the script bundle before the
 * base fixture tears down.
 */
#include "reading/offline/OfflineTest.h"

#include "platform/foundation/Bundle.h"
#include "platform/store/Context.h"
#include "platform/system/UrlRequest.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoalescedSave.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRItem.h"
#include "reading/offline/ArticlePage.h"
#include "reading/offline/GRContentDownloader.h"
#include "reading/offline/GRDownloadContentHandler.h"
#include "reading/offline/GRFulltextDownloader.h"
#include "reading/offline/GRFulltextDownloaderDataSource.h"
#include "reading/offline/GRFulltextFailurePage.h"
#include "reading/offline/Gate.h"
#include "support/FakeNetworkReachability.h"
#include "support/ManualClock.h"
#include "support/TrickleClock.h"
#include "support/TestAccount.h"
#include "support/reader/StoreFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThreadPool>

using testsupport::FakeReply;

namespace {

const QString Paragraph = QStringLiteral(
    "The river rose through the night and by morning the low streets of the town stood in water, "
    "while volunteers carried sandbags to the old bridge and the council opened the school as a shelter");

class RecordingTextSource : public GRFulltextDownloaderDataSource {
public:
    // Each call counts in asked and takes offers in order. With none left it answers an empty URL
    // and leaves identity untouched; the tests below expect the downloader to drop a prior source
    // that answers so.
    QString urlForLoader(GRFulltextDownloader *, store::ObjectId *identity) override
    {
        ++asked;
        if (offers.isEmpty())
            return {};
        const auto next = offers.takeFirst();
        *identity = next.second;
        return next.first;
    }
    void fulltextLoaderFinishedIdentity(GRFulltextDownloader *, const store::ObjectId &identity) override
    {
        // Every finished identity is appended in call order, duplicates kept.
        finished.append(identity);
    }

    QList<QPair<QString, store::ObjectId>> offers;
    QList<store::ObjectId> finished;
    int asked = 0;
};

// Holds every worker of the global pool until it goes, so work started meanwhile waits its turn.
class BusyWorkers {
public:
    // Starts one task per pool thread, each blocked on a semaphore that starts at zero; with a
    // pool of 8, eight tasks block and the destructor releases 8 permits.
    BusyWorkers()
    {
        for (int i = 0; i < m_count; ++i)
            QThreadPool::globalInstance()->start([free = m_free] { free->acquire(); });
    }
    ~BusyWorkers() { m_free->release(m_count); }

private:
    const int m_count = QThreadPool::globalInstance()->maxThreadCount();
    // Shared, so a worker still leaving acquire() never meets a freed semaphore.
    const std::shared_ptr<QSemaphore> m_free = std::make_shared<QSemaphore>();
};

class GRFulltextDownloaderTest : public OfflineTest {
protected:
    void SetUp() override
    {
        OfflineTest::SetUp();
        // beginLoad asks this source, so tests queue offers on it before starting.
        downloader.setDataSource(&background);
    }
    void TearDown() override
    {
        // Stopped first, and the bundle unset, so the next test starts with an idle downloader and
        // the default script.
        downloader.stopLoad();
        GRDownloadContentHandler::setScriptBundle(nullptr);
        OfflineTest::TearDown();
    }

    GRItem *itemAt(const QString &path)
    {
        GRItem *item = itemWithPictures({});
        item->setValue("link", server.url(path));
        // SummaryOnly is also the state the tests expect again when a load is cancelled or
        // skipped.
        item->setTextStatus(GRItem::SummaryOnly);
        return item;
    }
    void load(GRItem *item) { downloader.loadUrl(item->link(), item->objectId()); }
    bool waitForStatus(GRItem *item, qint64 status, int milliseconds = 20000)
    {
        return waitFor([&] { return item->textStatus() == status; }, milliseconds);
    }
    // A bundle whose extraction script is `script`.
    void useScript(const QByteArray &script)
    {
        // The file takes the name the content handler looks for in the bundle. The bundle is kept
        // in scriptBundle because the handler holds only its address.
        QFile file(scriptFolder.filePath("readability-version1.0.js"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script);
        file.close();
        scriptBundle = std::make_unique<foundation::Bundle>(scriptFolder.path());
        GRDownloadContentHandler::setScriptBundle(scriptBundle.get());
    }

    GRFulltextDownloader downloader;
    RecordingTextSource background;
    QTemporaryDir scriptFolder;
    std::unique_ptr<foundation::Bundle> scriptBundle;
};

TEST_F(GRFulltextDownloaderTest, TheArticleOfThePageIsStored)
{
    // With time held, the coalesced save runs only when the test advances the clock below.
    testsupport::ManualClock clock;
    server.route("GET", "/story", FakeReply::text(articlePage("Flood", Paragraph).toUtf8(), "text/html; charset=utf-8"));
    GRItem *item = itemAt("/story");
    load(item);
    // The status changes as soon as the load is started, before any reply.
    EXPECT_EQ(item->textStatus(), GRItem::FullTextLoading);
    EXPECT_TRUE(downloader.fullTextIsLoadingForIdentify(item->objectId()));
    ASSERT_TRUE(waitForStatus(item, GRItem::FullTextStored));

    const QString article = item->fullText();
    // The suffix " 5" marks the last of the six paragraphs, so the whole article was kept.
    EXPECT_TRUE(article.contains(Paragraph + " 5"));
    EXPECT_FALSE(article.contains("All rights reserved"));
    EXPECT_FALSE(article.contains("Front page"));
    EXPECT_TRUE(article.contains(server.url("/more/story"))) << "links are made absolute against the page";
    EXPECT_EQ(background.finished, QList<store::ObjectId>{item->objectId()});
    EXPECT_FALSE(downloader.fullTextIsLoadingForIdentify(item->objectId()));

    // Advancing exactly the save delay lets the pending save reach the file, which StoreFile reads
    // back separately from the live context.
    clock.advance(GRCoalescedSave::Delay);
    testsupport::StoreFile file(*context);
    auto *stored = file.object<GRItem>(item->objectId());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->textStatus(), GRItem::FullTextStored) << "the article reaches the disk";
    EXPECT_EQ(stored->fullText(), article);
}

TEST_F(GRFulltextDownloaderTest, PagesAreReadInTheirOwnCharacterSets)
{
    const QString chinese = QStringLiteral("洪水在夜里上涨，到了早上城里低处的街道都浸在水中，志愿者把沙袋运到老桥边。");
    const QString japanese = QStringLiteral("夜のうちに川の水位が上がり、朝には町の低い通りが水につかっていた。");
    server.route("GET", "/gb", FakeReply::text(QStringEncoder("GB2312").encode(articlePage("洪水", chinese)),
                                                "text/html; charset=GB2312"));
    // Only the page itself tells its character set here, in the short form.
    server.route("GET", "/sjis", FakeReply::text(QStringEncoder("Shift_JIS").encode(articlePage("洪水", japanese, "<meta charset=\"Shift_JIS\">")),
                                                  "text/html"));
    GRItem *gb = itemAt("/gb");
    GRItem *sjis = itemAt("/sjis");
    // Two at once, so both pages are decoded side by side.
    downloader.setConcurrentCount(2);
    load(gb);
    load(sjis);
    ASSERT_TRUE(waitForStatus(gb, GRItem::FullTextStored));
    ASSERT_TRUE(waitForStatus(sjis, GRItem::FullTextStored));
    EXPECT_TRUE(gb->fullText().contains(chinese));
    EXPECT_TRUE(sjis->fullText().contains(japanese));
}

TEST_F(GRFulltextDownloaderTest, PagesThatCannotBeHadEndWithTheFailurePageStored)
{
    // Online, so each case below ends with a stored failure page instead of waiting for a later
    // try.
    testsupport::FakeNetworkReachability network; // online: a failure is the page's
    struct Case {
        const char *name;
        QString address;
        QString stored;
    };
    server.route("GET", "/missing", FakeReply::text(articlePage("Gone", Paragraph).toUtf8(), "text/html").withStatus(404));
    server.route("GET", "/busy", FakeReply::text("busy", "text/html").withStatus(503));
    server.route("GET", "/dropped", FakeReply::text(articlePage("Cut", Paragraph).toUtf8(), "text/html").dropped());
    server.route("GET", "/empty", FakeReply::text("<html><body></body></html>", "text/html"));
    // A page that inflates a thousandfold: the engine gives up on it part way.
    const QByteArray inflating = articlePage("Long", Paragraph.repeated(200000 / int(Paragraph.size()))).toUtf8().repeated(80);
    server.route("GET", "/inflating", FakeReply::text(qCompress(inflating, 9).mid(4), "application/octet-stream")
                                          .withHeader("Content-Encoding", "deflate"));
    const Case cases[] = {
        {"an error reply", server.url("/missing"), GRFulltextFailurePage::pageNotLoaded()},
        {"a busy server", server.url("/busy"), GRFulltextFailurePage::pageNotLoaded()},
        {"a dropped connection", server.url("/dropped"), GRFulltextFailurePage::pageNotLoaded()},
        {"a host that does not resolve", QStringLiteral("http://dead-host.invalid/story"), GRFulltextFailurePage::pageNotLoaded()},
        {"a refused connection", QStringLiteral("http://127.0.0.1:1/story"), GRFulltextFailurePage::pageNotLoaded()},
        {"a page that cannot be decompressed", server.url("/inflating"), GRFulltextFailurePage::pageNotLoaded()},
        {"a page without an article", server.url("/empty"), GRFulltextFailurePage::nothingFound()},
    };
    for (const Case &c : cases) {
        // Every case goes through the same unused route and then takes its own link.
        GRItem *item = itemAt("/unused");
        item->setValue("link", c.address);
        load(item);
        EXPECT_TRUE(waitFor([&] { return downloader.pendingCount() == 0; }, 20000)) << c.name;
        // A failure still ends as FullTextStored, with the failure page as its text.
        EXPECT_EQ(item->textStatus(), GRItem::FullTextStored) << c.name;
        EXPECT_EQ(item->fullText(), c.stored) << c.name;
        EXPECT_TRUE(background.finished.contains(item->objectId())) << c.name;
    }
    // The two failure pages differ, so the empty-page case is told apart from the others.
    EXPECT_NE(GRFulltextFailurePage::pageNotLoaded(), GRFulltextFailurePage::nothingFound());
}

TEST_F(GRFulltextDownloaderTest, OnlyAPageIsRenderedWhateverTheBytesBehindTheLink)
{
    // Every reply carries an article: only its type says whether it is a page.
    const QByteArray article = articlePage("Flood", Paragraph).toUtf8();
    const struct {
        const char *contentType;
        bool page;
    } cases[] = {
        {"audio/mpeg", false},
        {"application/pdf", false},
        {"image/png", false},
        {"application/octet-stream", false},
        {"text/html; charset=utf-8", true},
        {"TEXT/HTML", true},
        {"application/xhtml+xml", true},
        {"text/plain", true},
    };
    int made = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contentType);
        // Each case gets its own numbered route, so a reply is never served to a later case.
        const QString path = QStringLiteral("/typed/%1").arg(++made);
        server.route("GET", path.toUtf8(), FakeReply::text(article, c.contentType));
        GRItem *item = itemAt(path);
        load(item);
        ASSERT_TRUE(waitFor([&] { return downloader.pendingCount() == 0; }, 20000));
        EXPECT_EQ(item->textStatus(), GRItem::FullTextStored);
        // TEXT/HTML, XHTML and plain text count as pages; every other type stores the failure page
        // even though the bytes are the same article.
        if (c.page)
            EXPECT_TRUE(item->fullText().contains(Paragraph));
        else
            EXPECT_EQ(item->fullText(), GRFulltextFailurePage::pageNotLoaded());
    }
}

TEST_F(GRFulltextDownloaderTest, AReplyThatIsNoPageEndsAtItsHeaders)
{
    // The clock never moves, so a transfer that waited for these bodies would never end.
    testsupport::ManualClock clock;
    const QByteArray article = articlePage("Flood", Paragraph).toUtf8();
    const struct {
        const char *path;
        FakeReply reply;
    } cases[] = {
        {"/sound", FakeReply::text(article, "audio/mpeg").hanging(1000)},
        {"/document", FakeReply::text(article, "application/pdf").hanging()},
        {"/missing", FakeReply::text(article, "text/html").withStatus(404).hanging()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        server.route("GET", c.path, c.reply);
        GRItem *item = itemAt(c.path);
        load(item);
        ASSERT_TRUE(waitFor([&] { return downloader.pendingCount() == 0; }, 20000));
        EXPECT_EQ(item->textStatus(), GRItem::FullTextStored);
        EXPECT_EQ(item->fullText(), GRFulltextFailurePage::pageNotLoaded());
        // This item is the latest one the source was told has finished.
        EXPECT_EQ(background.finished.last(), item->objectId());
    }
}

TEST_F(GRFulltextDownloaderTest, APageHasItsDecodingTimeFromWhenAWorkerTakesItUp)
{
    testsupport::ManualClock clock;
    server.route("GET", "/story", FakeReply::text(articlePage("Flood", Paragraph).toUtf8(), "text/html"));
    const std::shared_ptr<GRContentDownloader> content = GRContentDownloader::contentDownloader();
    content->setHref(server.url("/story"));
    {
        // Every worker is busy while the page arrives, and stays busy longer than a page may take.
        BusyWorkers busy;
        // The transfer ends while every worker is held, so the page waits in the pool queue.
        content->startDealWith();
        ASSERT_TRUE(waitFor([&] { return !content->isTransferring(); }));
        // Thirty seconds pass while the page is queued; the block then ends and BusyWorkers'
        // destructor frees the workers to decode it.
        clock.advance(std::chrono::seconds(30));
    }
    ASSERT_TRUE(waitFor([&] { return content->isFinished(); }, 20000));
    EXPECT_TRUE(content->isSucess());
    EXPECT_TRUE(content->resultString().contains(Paragraph));
}

TEST_F(GRFulltextDownloaderTest, StalledPagesEndWithTheFailurePage)
{
    testsupport::ManualClock clock;
    Gate silent; // a server that never answers
    server.route("GET", "/stall", FakeReply::text(articlePage("Slow", Paragraph).toUtf8(), "text/html").stallingAfter(200));
    server.route("GET", "/silent", silent.handler(FakeReply::text("late", "text/html")));
    // Each path is offered through the background source, so beginLoad starts it as a walk would.
    for (const char *path : {"/stall", "/silent"}) {
        GRItem *item = itemAt(path);
        background.offers.append({item->link(), item->objectId()});
        downloader.beginLoad();
        // Time is only advanced once the request has reached the server, so the time-out counts
        // from a started transfer.
        ASSERT_TRUE(waitFor([&] { return server.requests().size() > 0 && server.lastRequest().path == path; })) << path;
        ASSERT_TRUE(waitFor([&] {
            // Each poll moves the clock a second until the downloader has nothing pending.
            clock.advance(std::chrono::seconds(1));
            return downloader.pendingCount() == 0;
        })) << path;
        EXPECT_EQ(item->textStatus(), GRItem::FullTextStored) << path;
        EXPECT_EQ(item->fullText(), GRFulltextFailurePage::pageNotLoaded()) << path;
    }
    // The transfers' timers ran on this test's clock: they end with it.
    silent.open();
    // Delivers pending deleteLater deletions before the clock and server go away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(GRFulltextDownloaderTest, APageThatNeverStopsTricklingEndsAtItsDeadlineAndTheNextItemIsFetched)
{
    testsupport::FakeNetworkReachability network;
    testsupport::ManualClock clock;
    // One byte every 2 ms over 100000 bytes would take 200 s of clock time.
    server.route("GET", "/drip", FakeReply::text(QByteArray(100000, ' '), "text/html").trickled(1, std::chrono::milliseconds(2)));
    server.route("GET", "/story", FakeReply::text(articlePage("Flood", Paragraph).toUtf8(), "text/html"));
    GRItem *dripping = itemAt("/drip");
    GRItem *next = itemAt("/story");
    background.offers.append({dripping->link(), dripping->objectId()});
    background.offers.append({next->link(), next->objectId()});
    downloader.beginLoad();

    // Neither the time-out nor the watchdog ever sees a stall.
    const auto ended = [&] { return dripping->textStatus() != GRItem::FullTextLoading; };
    // The helper advances the clock while bytes keep flowing and returns the time at which the
    // item ended. It ends exactly at the standard deadline, with twice that as the bound.
    EXPECT_EQ(testsupport::advanceWithTrickle(clock, server, ended, 2 * sys::UrlRequest::StandardDeadline),
              sys::UrlRequest::StandardDeadline);
    EXPECT_EQ(dripping->textStatus(), GRItem::FullTextStored);
    EXPECT_EQ(dripping->fullText(), GRFulltextFailurePage::pageNotLoaded());
    // After the failure the source's next offer is fetched normally.
    ASSERT_TRUE(waitForStatus(next, GRItem::FullTextStored));
    EXPECT_TRUE(next->fullText().contains(Paragraph));
}

TEST_F(GRFulltextDownloaderTest, WithoutANetworkTheItemWaitsForALaterTry)
{
    testsupport::FakeNetworkReachability network(testsupport::FakeNetworkReachability::Network::Offline);
    GRItem *item = itemAt("/unused");
    item->setValue("link", QStringLiteral("http://dead-host.invalid/story"));
    background.offers.append({item->link(), item->objectId()});
    downloader.beginLoad();
    // Offline, the load ends with the item unchanged and no text, but the source is still told it
    // has finished.
    ASSERT_TRUE(waitFor([&] { return downloader.pendingCount() == 0; }, 20000));
    EXPECT_EQ(item->textStatus(), GRItem::SummaryOnly);
    EXPECT_EQ(item->fullText(), "");

    // Offered again by a source, it is passed over until the downloader is stopped.
    background.offers.append({item->link(), item->objectId()});
    downloader.beginLoad();
    // Nothing is started, and finished still holds a single entry, so the skipped item is not
    // reported again.
    EXPECT_EQ(downloader.pendingCount(), 0);
    EXPECT_EQ(background.finished, QList<store::ObjectId>{item->objectId()});
    downloader.stopLoad();
    background.offers.append({item->link(), item->objectId()});
    // stopLoad forgets the skipped item, so the same offer becomes pending again.
    downloader.beginLoad();
    EXPECT_EQ(downloader.pendingCount(), 1);
}

TEST_F(GRFulltextDownloaderTest, WithoutTheExtractionScriptTheItemIsNotLoadedAndNothingIsStored)
{
    // The bundle points at a folder with no script file.
    scriptBundle = std::make_unique<foundation::Bundle>(scriptFolder.path()); // holds no script
    GRDownloadContentHandler::setScriptBundle(scriptBundle.get());
    server.route("GET", "/story", FakeReply::text(articlePage("Flood", Paragraph).toUtf8(), "text/html"));
    GRItem *item = itemAt("/story");
    load(item);
    ASSERT_TRUE(waitFor([&] { return downloader.pendingCount() == 0; }, 20000));
    EXPECT_EQ(item->textStatus(), GRItem::SummaryOnly);
    EXPECT_EQ(item->fullText(), "");
}

TEST_F(GRFulltextDownloaderTest, AHungPageIsAbandonedAndTheNextOneRuns)
{
    // An endless script keeps its worker busy forever.
    useScript("for (;;) {}");
    testsupport::ManualClock clock;
    server.route("GET", "/*", FakeReply::text(articlePage("Flood", Paragraph).toUtf8(), "text/html"));
    GRItem *hung = itemAt("/hung");
    load(hung);
    // A second of clock time per poll, for up to 60 s of real time, until the hung page is
    // abandoned.
    ASSERT_TRUE(waitFor([&] {
        clock.advance(std::chrono::seconds(1));
        return hung->textStatus() != GRItem::FullTextLoading;
    }, 60000));
    EXPECT_EQ(hung->textStatus(), GRItem::FullTextStored);
    EXPECT_EQ(hung->fullText(), GRFulltextFailurePage::pageNotLoaded());

    // Back to the default script; the next page must still finish while the hung worker keeps
    // running.
    GRDownloadContentHandler::setScriptBundle(nullptr);
    GRItem *next = itemAt("/next");
    load(next);
    ASSERT_TRUE(waitForStatus(next, GRItem::FullTextStored));
    EXPECT_TRUE(next->fullText().contains(Paragraph));
}

TEST_F(GRFulltextDownloaderTest, ANewRequestTakesThePlaceOfTheRunningDownload)
{
    Gate gate;
    server.route("GET", "/*", gate.handler(FakeReply::text(articlePage("Flood", Paragraph).toUtf8(), "text/html")));
    GRItem *first = itemAt("/first");
    GRItem *second = itemAt("/second");
    load(first);
    // The first request is now held at the gate.
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
    load(first); // already loading: nothing
    EXPECT_EQ(downloader.pendingCount(), 1);

    load(second);
    // Loading another item cancels the running one and puts it back to SummaryOnly at once.
    EXPECT_EQ(first->textStatus(), GRItem::SummaryOnly);
    EXPECT_EQ(second->textStatus(), GRItem::FullTextLoading);
    EXPECT_TRUE(downloader.fullTextIsLoadingForIdentify(second->objectId()));
    EXPECT_FALSE(downloader.fullTextIsLoadingForIdentify(first->objectId()));
    gate.open();
    ASSERT_TRUE(waitForStatus(second, GRItem::FullTextStored));
    // The first item's held reply is served when the gate opens, but nothing is stored for it.
    EXPECT_EQ(first->textStatus(), GRItem::SummaryOnly);
}

TEST_F(GRFulltextDownloaderTest, AnItemWithoutALinkNeedsNoFullTextAndTheNextIsTaken)
{
    Gate gate;
    server.route("GET", "/*", gate.handler(FakeReply::text(articlePage("Flood", Paragraph).toUtf8(), "text/html")));
    const auto linkless = [this] {
        GRItem *item = itemAt("/unused");
        item->setValue("link", QString());
        return item;
    };
    const auto offer = [](RecordingTextSource &source, GRItem *item) { source.offers.append({item->link(), item->objectId()}); };

    // In the background walk.
    GRItem *bare = linkless();
    GRItem *page = itemAt("/page");
    offer(background, bare);
    offer(background, page);
    downloader.beginLoad();
    // An item without a link is marked FullContent and reported finished during the same beginLoad
    // call, and the walk moves on to the next offer.
    EXPECT_EQ(bare->textStatus(), GRItem::FullContent);
    EXPECT_EQ(background.finished, QList<store::ObjectId>{bare->objectId()});
    EXPECT_TRUE(downloader.fullTextIsLoadingForIdentify(page->objectId())) << "the walk goes on";

    // In a list that shows nothing else to download: the running download goes on.
    RecordingTextSource list;
    GRItem *listedBare = linkless();
    offer(list, listedBare);
    downloader.setPriorDataSource(&list);
    EXPECT_EQ(listedBare->textStatus(), GRItem::FullContent);
    // A list whose only offer needs no download is dropped straight away and the background
    // download goes on.
    EXPECT_EQ(downloader.priorDataSource(), nullptr);
    EXPECT_TRUE(downloader.fullTextIsLoadingForIdentify(page->objectId()));

    // In a list with a page after it: the list's page is loaded.
    GRItem *secondBare = linkless();
    GRItem *listedPage = itemAt("/listed");
    offer(list, secondBare);
    offer(list, listedPage);
    downloader.setPriorDataSource(&list);
    EXPECT_EQ(secondBare->textStatus(), GRItem::FullContent);
    // With a page after the bare item the list stays the prior source, and its page takes the
    // download slot.
    EXPECT_EQ(downloader.priorDataSource(), &list);
    EXPECT_TRUE(downloader.fullTextIsLoadingForIdentify(listedPage->objectId()));
    gate.open();
    EXPECT_TRUE(waitForStatus(listedPage, GRItem::FullTextStored));
}

TEST_F(GRFulltextDownloaderTest, APriorSourceComesFirstAndANewOneStartsOver)
{
    Gate gate;
    server.route("GET", "/*", gate.handler(FakeReply::text(articlePage("Flood", Paragraph).toUtf8(), "text/html")));
    GRItem *background1 = itemAt("/background");
    GRItem *onScreen = itemAt("/screen");
    background.offers.append({background1->link(), background1->objectId()});
    downloader.beginLoad();
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));

    RecordingTextSource list;
    list.offers.append({onScreen->link(), onScreen->objectId()});
    downloader.setPriorDataSource(&list);
    // Setting a prior source cancels the running background download.
    EXPECT_EQ(background1->textStatus(), GRItem::SummaryOnly) << "cancelled for the list";
    EXPECT_EQ(onScreen->textStatus(), GRItem::FullTextLoading);
    downloader.setPriorDataSource(&list);
    // The second call with the same source changes nothing: the list is not asked again and its
    // download goes on.
    EXPECT_EQ(list.asked, 1) << "the same source restarts nothing";
    EXPECT_EQ(onScreen->textStatus(), GRItem::FullTextLoading);

    gate.open();
    ASSERT_TRUE(waitForStatus(onScreen, GRItem::FullTextStored));
    // The list had nothing more: it is dropped and the background source is asked again.
    EXPECT_EQ(downloader.priorDataSource(), nullptr);
    // The source is asked once by the first beginLoad and once more after the list is dropped.
    EXPECT_EQ(background.asked, 2);
}

TEST_F(GRFulltextDownloaderTest, AListWithNothingToDownloadLeavesTheBackgroundDownloadAlone)
{
    Gate gate;
    server.route("GET", "/*", gate.handler(FakeReply::text(articlePage("Flood", Paragraph).toUtf8(), "text/html")));
    GRItem *item = itemAt("/background");
    background.offers.append({item->link(), item->objectId()});
    downloader.beginLoad();
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));

    // The list on screen comes back again and again (each time its table is rebuilt).
    RecordingTextSource list;
    for (int i = 0; i < 3; ++i)
        downloader.setPriorDataSource(&list);
    // Each call asks the list once, finds nothing, and drops it, so asked counts every call.
    EXPECT_EQ(list.asked, 3);
    EXPECT_EQ(downloader.priorDataSource(), nullptr);
    // The background download is never cancelled for an empty list.
    EXPECT_EQ(item->textStatus(), GRItem::FullTextLoading);
    gate.open();
    ASSERT_TRUE(waitForStatus(item, GRItem::FullTextStored));
    EXPECT_TRUE(item->fullText().contains(Paragraph));
}

TEST_F(GRFulltextDownloaderTest, AnAccountSwitchStopsTheDownloads)
{
    Gate gate;
    server.route("GET", "/*", gate.handler(FakeReply::text(articlePage("Flood", Paragraph).toUtf8(), "text/html")));
    GRFulltextDownloader *shared = GRFulltextDownloader::sharedInstance();
    GRItem *item = itemAt("/story");
    shared->loadUrl(item->link(), item->objectId());
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
    // The shared instance is used because the account reload acts on it.
    ASSERT_EQ(shared->pendingCount(), 1);

    GRAccount::reloadCurrentAccount();
    // The reload clears pending downloads at once, before the held reply arrives.
    EXPECT_EQ(shared->pendingCount(), 0);
    gate.open();
    ASSERT_TRUE(waitFor([&] { return gate.served() == 1; }));
    QCoreApplication::processEvents();
    // The late reply, served and processed, adds nothing back.
    EXPECT_EQ(shared->pendingCount(), 0);
}

TEST_F(GRFulltextDownloaderTest, AnItemDeletedMeanwhileIsLeftAlone)
{
    Gate gate;
    server.route("GET", "/*", gate.handler(FakeReply::text(articlePage("Flood", Paragraph).toUtf8(), "text/html")));
    GRItem *item = itemAt("/story");
    // The item is saved first, so the deletion below is a saved change too.
    context->save();
    load(item);
    ASSERT_TRUE(waitFor([&] { return gate.waiting() == 1; }));
    // Deleting the feed takes its item with it while the reply is held.
    GRTag::deleteTag(feed);
    context->save();
    gate.open();
    ASSERT_TRUE(waitFor([&] { return downloader.pendingCount() == 0; }, 20000));
    // Once the reply arrives, the download ends without reporting the deleted item to the source.
    EXPECT_TRUE(background.finished.isEmpty());
}

} // namespace
