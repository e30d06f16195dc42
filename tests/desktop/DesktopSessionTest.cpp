// Quillfeed as a person runs it on a desktop: the real program on a real X display (Xvfb, the xcb
// platform), against a Google Reader service whose items have real article pages and pictures,
// driven by real input (xdotool). A quit signal ends through the terminate path, and the next
// launch opens the panes that were open.
#include "net/Endpoints.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"
#include "support/FakeGoogleReader.h"
#include "support/FakeWebSite.h"
#include "support/SiteItems.h"
#include "support/XdotoolInput.h"
#include "support/XvfbDisplay.h"
#include "support/reader/SignedInAccount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <iostream>
#include <gtest/gtest.h>

using testsupport::FakeGoogleReader;
using testsupport::FakeWebSite;
using namespace std::chrono_literals;

namespace {

// Where the window's controls are: the window stands for the tablet's 1024×748 screen.
const QPoint HarbourNewsRow(180, 155);
const QRect Panes(0, 0, 1024, 748);

constexpr auto UiTimeout = 20s;
constexpr int LaunchTimeoutMs = 60000;

class DesktopSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
        if (HasFailure()) {
            QFile output(log.filePath(QStringLiteral("quillfeed.log")));
            if (output.open(QIODevice::ReadOnly))
                std::cerr << "Quillfeed's output:\n" << output.readAll().toStdString() << std::endl;
        }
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
    static QVariantMap sharedSettings()
    {
        return foundation::PropertyList::readFile(
                   QDir(foundation::StandardPaths::configPath()).filePath(QStringLiteral("Quillfeed.plist")))
            .toMap();
    }

    void endWith(int signal)
    {
        ::kill(pid_t(app.processId()), signal);
        ASSERT_TRUE(app.waitForFinished(LaunchTimeoutMs));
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

TEST_F(DesktopSessionTest, ASigtermEndsThroughTheTerminatePathAndTheNextLaunchOpensThePanesAgain)
{
    items.addArticle(harbourFeed, "sea-wall", {800, 533});
    items.addArticle(valleyFeed, "orchids", {360, 1200});
    signIn();
    launch();
    const QImage empty = display.screenshot().copy(window(Panes));
    clickAndWait(HarbourNewsRow, Panes);
    const QImage listOpen = display.screenshot().copy(window(Panes));

    endWith(SIGTERM);
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    const QVariantList positions = sharedSettings().value("GRPositions").toList();
    ASSERT_EQ(positions.size(), 2) << "the subscription list and the item list were saved";
    EXPECT_EQ(positions.at(1).toMap().value("id").toString(), harbourFeed);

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

} // namespace
