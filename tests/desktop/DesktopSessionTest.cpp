// Quillfeed as a person runs it on a desktop: the real program on a real X display (Xvfb, the xcb
// platform), against a Google Reader service whose items have real article pages and pictures,
// driven by real input (xdotool). Offline work turned on in the settings screen is in the store
// when the process is killed; a quit signal ends through the terminate path, leaves no lock, and
// the next launch opens the panes that were open; a store damaged on disk is moved aside and made
// again.
#include "core/GRConfiguration.h"
#include "core/GRPrivateUserDefaults.h"
#include "net/Endpoints.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/offline/GRFulltextFailurePage.h"
#include "support/DamagedFile.h"
#include "support/FakeGoogleReader.h"
#include "support/FakeWebSite.h"
#include "support/SiteItems.h"
#include "support/TextItems.h"
#include "support/XdotoolInput.h"
#include "support/XvfbDisplay.h"
#include "support/reader/SignedInAccount.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QUuid>
#include <csignal>
#include <iostream>
#include <gtest/gtest.h>

using testsupport::FakeGoogleReader;
using testsupport::FakeWebSite;
using namespace std::chrono_literals;

namespace {

// Where the window's controls are: the window stands for the tablet's 1024×748 screen.
const QPoint SettingsButton(23, 654);
const QPoint RefreshButton(23, 720);
const QRect SettingsSheet(242, 64, 540, 620);
const QPoint SheetDoneButton(277, 87);
const QPoint SheetBackButton(285, 87);
// Rows of the settings sheet scrolled to its end, and the last choice of a row's own screen.
const QPoint DownloadPicturesRow(512, 294);
const QPoint DownloadFullTextRow(512, 337);
const QPoint AlwaysChoice(300, 218);
const QPoint HarbourNewsRow(180, 155);
const QRect Panes(0, 0, 1024, 748);

constexpr int AlwaysDownload = 2;
constexpr auto UiTimeout = 20s;
constexpr int LaunchTimeoutMs = 60000;
// The service serves everything within this; a stalled page holds a download for the request
// time-out (15 s) of its own.
constexpr int ServedTimeoutMs = 120000;
// Once served and extracted, results are on disk within seconds.
constexpr int StoredTimeoutMs = 30000;

class DesktopSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::XvfbDisplay::isInstalled())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it): the program is not run on a real display";
        ASSERT_TRUE(display.isRunning()) << display.errorString().toStdString();
        ASSERT_TRUE(log.isValid());
        harbourFeed = QStringLiteral("feed/%1rss").arg(site.siteUrl("harbour"));
        valleyFeed = QStringLiteral("feed/%1rss").arg(site.siteUrl("valley"));
        reader.addSubscription(harbourFeed, QStringLiteral("Harbour News"));
        reader.addSubscription(valleyFeed, QStringLiteral("Valley Post"));
        reader.addSubscription(DeadFeed, QStringLiteral("Gone"));

        // Photos come from the service; usage reports go to a closed port.
        ASSERT_TRUE(QDir().mkpath(foundation::StandardPaths::configPath()));
        ASSERT_TRUE(foundation::PropertyList::writeFile(
            QVariantMap{{Endpoints::Google, reader.server().baseUrl()},
                        {Endpoints::Analytics, QStringLiteral("http://127.0.0.1:1")}},
            QDir(foundation::StandardPaths::configPath()).filePath(QStringLiteral("endpoints.plist")),
            foundation::PropertyList::Format::Xml));
    }

    void TearDown() override
    {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished();
        }
        if (HasFailure())
            std::cerr << "Quillfeed's output:\n" << output().toStdString() << std::endl;
    }

    // What the program printed, over every launch of the test.
    QByteArray output() const
    {
        QFile file(log.filePath(QStringLiteral("quillfeed.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The account signed in earlier, every feed's full text switched on, pictures and full text
    // not downloaded yet.
    void signIn()
    {
        makeAccountCurrent(FakeGoogleReader::DefaultEmail, FakeGoogleReader::DefaultPassword);
        ASSERT_TRUE(storeSignedInAccount({{harbourFeed, QStringLiteral("Harbour News"), true},
                                          {valleyFeed, QStringLiteral("Valley Post"), true},
                                          {DeadFeed, QStringLiteral("Gone"), true}}));
    }

    // Starts the program on the display and waits for its window.
    void launch()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        app.setProcessEnvironment(environment);
        app.setProcessChannelMode(QProcess::MergedChannels);
        app.setStandardOutputFile(log.filePath(QStringLiteral("quillfeed.log")), QIODevice::Append);
        app.start(QStringLiteral(QUILLFEED_BINARY), {QStringLiteral("--service-url"), reader.server().baseUrl()});
        ASSERT_TRUE(app.waitForStarted()) << app.errorString().toStdString();
        ASSERT_TRUE(input.findWindow(QStringLiteral("quillfeed"), LaunchTimeoutMs)) << input.errorString().toStdString();
        ASSERT_TRUE(waitUntilDrawn()) << "the window was drawn";
    }
    // Waits until the window has something on it and stays the same for a moment.
    bool waitUntilDrawn()
    {
        QImage black(display.screenshot().size(), QImage::Format_RGB32);
        black.fill(Qt::black);
        return display.waitForChange(black, window(Panes), UiTimeout);
    }

    QRect window(const QRect &inWindow) const { return inWindow.translated(input.windowOrigin()); }

    // Clicks, and waits until what the click started on that part of the window is drawn.
    void clickAndWait(const QPoint &at, const QRect &changing)
    {
        const QImage before = display.screenshot();
        ASSERT_TRUE(input.click(at)) << input.errorString().toStdString();
        ASSERT_TRUE(display.waitForChange(before, window(changing), UiTimeout)) << "a click at " << at.x() << "," << at.y();
    }
    void chooseAlways(const QPoint &row)
    {
        clickAndWait(row, SettingsSheet);
        clickAndWait(AlwaysChoice, SettingsSheet);
        clickAndWait(SheetBackButton, SettingsSheet);
    }

    // Download Pictures and Download Full Text turned to Always in the settings screen.
    void turnOnOfflineDownloads()
    {
        clickAndWait(SettingsButton, SettingsSheet);
        const QImage top = display.screenshot();
        ASSERT_TRUE(input.scroll(SettingsSheet.center(), 15)) << input.errorString().toStdString();
        ASSERT_TRUE(display.waitForChange(top, window(SettingsSheet), UiTimeout));
        chooseAlways(DownloadPicturesRow);
        chooseAlways(DownloadFullTextRow);
        clickAndWait(SheetDoneButton, Panes);
        // The sheet's save writes the account's settings.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] {
                const QVariantMap stored = accountSettings();
                return stored.value("GRDownloadImages").toInt() == AlwaysDownload
                    && stored.value("GRDownloadFullPost").toInt() == AlwaysDownload;
            },
            int(std::chrono::milliseconds(UiTimeout).count())))
            << "the settings screen stored both choices";
    }

    static QVariantMap accountSettings()
    {
        const QString file = QDir(foundation::StandardPaths::documentsPath())
                                 .filePath(GRPrivateUserDefaults::fileNameForEmail(FakeGoogleReader::DefaultEmail));
        return foundation::PropertyList::readFile(file).toMap();
    }
    static QVariantMap sharedSettings()
    {
        return foundation::PropertyList::readFile(
                   QDir(foundation::StandardPaths::configPath()).filePath(QStringLiteral("Quillfeed.plist")))
            .toMap();
    }

    // Whether the service has been asked for every page and picture of the items on the site.
    bool everyAddressServed()
    {
        QSet<QString> served;
        for (const testsupport::ReceivedRequest &request : reader.server().requests())
            served.insert(QString::fromUtf8(request.path));
        const QStringList addresses = items.siteAddresses();
        return std::all_of(addresses.cbegin(), addresses.cend(),
                           [&served](const QString &address) { return served.contains(QUrl(address).path(QUrl::FullyEncoded)); });
    }

    static QString storePath()
    {
        return QDir(foundation::StandardPaths::documentsPath()).filePath(GRCoreData::storeNameForEmail(FakeGoogleReader::DefaultEmail));
    }

    // The items' statuses as the store file holds them, read by a connection of the test's own
    // beside the running program's.
    QMap<QString, std::pair<qint64, qint64>> storedStatuses() const
    {
        const QString connection = QUuid::createUuid().toString();
        QMap<QString, std::pair<qint64, qint64>> statuses;
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            database.setDatabaseName(storePath());
            database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=1000"));
            if (database.open()) {
                QSqlQuery query(database);
                if (query.exec(QStringLiteral("SELECT \"id\", \"textStatus\", \"pictureStatus\" FROM \"Item\""))) {
                    while (query.next())
                        statuses.insert(query.value(0).toString(), {query.value(1).toLongLong(), query.value(2).toLongLong()});
                }
            }
        }
        QSqlDatabase::removeDatabase(connection);
        return statuses;
    }
    bool everyResultStored(const QStringList &ids) const
    {
        const auto statuses = storedStatuses();
        return std::all_of(ids.cbegin(), ids.cend(), [&statuses](const QString &id) {
            const auto found = statuses.constFind(id);
            return found != statuses.constEnd() && found->first == GRItem::FullTextStored
                && found->second != GRItem::PicturesNotFetched;
        });
    }

    void endWith(int signal)
    {
        ::kill(pid_t(app.processId()), signal);
        ASSERT_TRUE(app.waitForFinished(LaunchTimeoutMs));
    }

    static bool holdsArticle(const QString &fullText, const QString &slug)
    {
        const QStringList paragraphs = FakeWebSite::articleParagraphs(slug);
        return std::all_of(paragraphs.cbegin(), paragraphs.cend(), [&fullText](const QString &paragraph) {
            return fullText.contains(paragraph.toHtmlEscaped()) || fullText.contains(paragraph);
        });
    }

    const QString DeadFeed = QStringLiteral("feed/http://news.invalid/rss");
    testsupport::XvfbDisplay display;
    testsupport::XdotoolInput input{display.name()};
    FakeGoogleReader reader;
    FakeWebSite site{reader.server()};
    testsupport::SiteItems items{reader, site};
    QTemporaryDir log;
    QProcess app;
    QString harbourFeed;
    QString valleyFeed;
};

TEST_F(DesktopSessionTest, OfflineWorkTurnedOnInTheSettingsIsInTheStoreWhenTheProcessIsKilled)
{
    const QStringList articles = {items.addArticle(harbourFeed, "sea-wall", {800, 533}),
                                  items.addArticle(harbourFeed, "night-train", {1600, 400}),
                                  items.addArticle(valleyFeed, "orchids", {360, 1200}),
                                  items.addArticle(valleyFeed, "library", {500, 500})};
    const QStringList failing = {
        items.addItem(valleyFeed, "stalled", site.stalledPageUrl(), {site.pictureUrl("stalled", {700, 400})}),
        items.addItem(DeadFeed, "gone", FakeWebSite::deadHostUrl("gone"), {site.pictureUrl("gone", {600, 400})})};
    signIn();

    launch();
    turnOnOfflineDownloads();
    // The sync's busy sign turns as long as it runs: nothing waits for the window to be still.
    ASSERT_TRUE(input.click(RefreshButton)) << input.errorString().toStdString();

    const QStringList everything = articles + failing;
    ASSERT_TRUE(QTest::qWaitFor([this] { return everyAddressServed(); }, ServedTimeoutMs))
        << "the service served every page and picture";
    EXPECT_TRUE(QTest::qWaitFor([&] { return everyResultStored(everything); }, StoredTimeoutMs))
        << "every page and picture served is in the store file while the program runs";
    endWith(SIGKILL);

    GRCoreData onDisk(GRCoreData::storeNameForEmail(FakeGoogleReader::DefaultEmail), GRCoreData::SQLiteStoreType);
    store::Context *stored = onDisk.managedObjectContext();
    ASSERT_NE(stored, nullptr);
    const auto item = [stored](const QString &id) {
        const QList<store::ManagedObject *> found =
            GRCoreData::fetchObjectsInContext(stored, "Item", store::Predicate::equals("id", id));
        return found.isEmpty() ? nullptr : dynamic_cast<GRItem *>(found.first());
    };
    for (const QString &id : everything) {
        SCOPED_TRACE(id.toStdString());
        GRItem *found = item(id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->pictureStatus(), GRItem::PicturesSaved);
        EXPECT_EQ(found->textStatus(), GRItem::FullTextStored);
        if (failing.contains(id)) {
            EXPECT_EQ(found->fullText(), GRFulltextFailurePage::pageNotLoaded()) << "a dead or stalled link's failure page";
        } else if (found->textStatus() == GRItem::FullTextStored) {
            EXPECT_TRUE(holdsArticle(found->fullText(), items.slugOf(id)));
        }
    }
}

TEST_F(DesktopSessionTest, ASigtermEndsThroughTheTerminatePathAndTheNextLaunchOpensThePanesAgain)
{
    items.addArticle(harbourFeed, "sea-wall", {800, 533});
    items.addArticle(valleyFeed, "orchids", {360, 1200});
    signIn();
    // With full text on, the extraction page is made after the first frame.
    GRConfiguration::sharedInstance()->setDownloadFullPost(AlwaysDownload);
    ASSERT_TRUE(GRConfiguration::sharedInstance()->synchronizeAndWait());
    launch();
    const QImage empty = display.screenshot().copy(window(Panes));
    clickAndWait(HarbourNewsRow, Panes);
    const QImage listOpen = display.screenshot().copy(window(Panes));

    endWith(SIGTERM);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_FALSE(output().contains("WebEnginePage still not deleted")) << "every web page went before the web engine";
    const QVariantList positions = sharedSettings().value("GRPositions").toList();
    ASSERT_EQ(positions.size(), 2) << "the subscription list and the item list were saved";
    EXPECT_EQ(positions.at(1).toMap().value("id").toString(), harbourFeed);
    // Nothing is left that a launch on another machine sharing this home would wait for: even
    // with another machine's name in a lock left behind, the next launch starts.
    const QString lock = QDir(foundation::StandardPaths::configPath()).filePath(QStringLiteral("running.lock"));
    EXPECT_FALSE(QFile::exists(lock));
    if (QFile file(lock); file.exists() && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("4242\nquillfeed\nanother-machine\n");

    launch();
    // The item list opens again where it was.
    const auto distance = [](const QImage &a, const QImage &b) {
        qint64 differing = 0;
        for (int y = 0; y < a.height(); y += 4)
            for (int x = 0; x < a.width(); x += 4)
                differing += a.pixel(x, y) != b.pixel(x, y);
        return differing;
    };
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage now = display.screenshot().copy(window(Panes));
            return distance(now, listOpen) * 10 < distance(empty, listOpen);
        },
        LaunchTimeoutMs));
    endWith(SIGTERM);
    EXPECT_EQ(app.exitCode(), 0);
}

// 64 KB in the middle of the store file overwritten while the program was away, as a failing disk
// leaves it: the next launch shows the lists, and its sync meets the damage as it merges the
// feeds' items again. The damaged file is moved aside and kept, and the account is downloaded
// again into a new store.
TEST_F(DesktopSessionTest, ADamagedStoreIsMovedAsideAndTheAccountDownloadedAgain)
{
    constexpr int ItemsPerFeed = 100;
    for (const QString &feed : {harbourFeed, valleyFeed})
        testsupport::addTextItems(reader, feed, ItemsPerFeed);
    makeAccountCurrent(FakeGoogleReader::DefaultEmail, FakeGoogleReader::DefaultPassword);
    GRConfiguration::sharedInstance()->setSynchronizeItems(true);
    GRConfiguration::sharedInstance()->setRecentItemsCount(4); // 100 items a request
    ASSERT_TRUE(storeSignedInAccount({{harbourFeed, QStringLiteral("Harbour News")},
                                      {valleyFeed, QStringLiteral("Valley Post")},
                                      {DeadFeed, QStringLiteral("Gone")}}));
    const auto everyItemStored = [this] { return storedStatuses().size() == 2 * ItemsPerFeed; };
    launch();
    ASSERT_TRUE(QTest::qWaitFor(everyItemStored, ServedTimeoutMs));
    endWith(SIGTERM);
    ASSERT_TRUE(testsupport::overwriteMiddle(storePath()));

    // The service has news of both feeds: the next sync fetches and merges their items again.
    for (const QString &feed : {harbourFeed, valleyFeed})
        reader.setUnreadCount(feed, ItemsPerFeed, QStringLiteral("1300000060000000"));
    launch();
    ASSERT_TRUE(QTest::qWaitFor([] { return !testsupport::movedAsideStores(storePath()).isEmpty(); }, ServedTimeoutMs))
        << "the damaged store is moved aside";
    EXPECT_TRUE(QTest::qWaitFor(everyItemStored, ServedTimeoutMs)) << "the new store holds the account again";
    endWith(SIGTERM);
    EXPECT_EQ(app.exitCode(), 0);

    const QStringList kept = testsupport::movedAsideStores(storePath());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_GT(QFileInfo(kept.first()).size(), 64 * 1024) << "kept, not emptied";
    GRCoreData onDisk(GRCoreData::storeNameForEmail(FakeGoogleReader::DefaultEmail), GRCoreData::SQLiteStoreType);
    ASSERT_NE(onDisk.managedObjectContext(), nullptr);
    EXPECT_EQ(GRCoreData::countForObjectsInContext(onDisk.managedObjectContext(), "Item"), unsigned(2 * ItemsPerFeed));
}

} // namespace
