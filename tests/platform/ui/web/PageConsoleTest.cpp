// What pages say on their console: errors of our own scripts reach the application's log, and
// nothing else is heard, neither in the log nor on the terminal (the engine prints a page's
// console messages there unless the page takes them).
#include "platform/foundation/Log.h"
#include "platform/ui/web/WebDocumentPage.h"
#include "support/FakeHttpServer.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <gtest/gtest.h>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

QStringList terminalLines;

// The engine prints console messages through Qt's "js" category.
void recordTerminal(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (context.category && QLatin1String(context.category) == QLatin1String("js"))
        terminalLines.append(message);
}

class PageConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        terminalLines.clear();
        m_previousHandler = qInstallMessageHandler(recordTerminal);
        foundation::setLogSink([this](const QString &line) { logged.append(line); });
    }
    void TearDown() override
    {
        foundation::setLogSink({});
        qInstallMessageHandler(m_previousHandler);
    }

    // Runs the script in the page and waits until it ran.
    static void run(ui::WebDocumentPage &page, const QString &script)
    {
        bool done = false;
        page.runScript(script, [&done](const QVariant &) { done = true; });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000)) << qPrintable(script);
    }
    // Waits until the page's console had its say: its last message goes through our own script.
    void waitForLoggedLine(const QString &part)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return logged.join('\n').contains(part); }, 10000))
            << qPrintable(logged.join('\n'));
    }

    static void addScript(ui::WebDocumentPage &page, const QString &name, const QString &source)
    {
        QWebEngineScript script;
        script.setName(name);
        script.setSourceCode(source);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        page.scripts().insert(script);
    }

    QStringList logged;

private:
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(PageConsoleTest, ADocumentPageLogsOnlyTheErrorsOfOurScripts)
{
    ui::WebDocumentPage page(ui::WebContentPolicy::RemotePictures);
    addScript(page, "added", "console.error('added script failed'); console.log('added script chatter')");
    QSignalSpy loaded(&page, &ui::WebDocumentPage::documentLoaded);
    // What the engine finds wrong with a feed's document: a viewport it cannot parse, a frame
    // against the document's policy; and a script of the feed, which does not run.
    page.loadDocument(
        "<html><head><meta name=\"viewport\" content='initial-scale=1.0; maximum-scale=2.0;' />"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'\"></head>"
        "<body><iframe src=\"http://127.0.0.1:9/framed\"></iframe>"
        "<script>console.error('the feed speaks')</script></body></html>");
    ASSERT_TRUE(loaded.wait(20000));

    run(page, "console.warn('a warning of ours'); console.error('ours failed'); 1");
    run(page, "throw new Error('ours threw')");
    waitForLoggedLine("ours threw");

    const QString log = logged.join('\n');
    EXPECT_EQ(logged.size(), 3) << qPrintable(log);
    for (const char *expected : {"added script failed", "ours failed", "ours threw"})
        EXPECT_TRUE(log.contains(expected)) << expected;
    EXPECT_TRUE(terminalLines.isEmpty()) << qPrintable(terminalLines.join('\n'));
}

TEST_F(PageConsoleTest, AWebPageKeepsItsConsoleToItself)
{
    FakeHttpServer server;
    server.route("GET", "/page", FakeReply::text("<html><body><script>console.error('the web speaks');"
                                                 "console.log('and chatters'); undefinedCall();</script></body></html>",
                                                 "text/html"));
    ui::WebDocumentPage page(ui::WebContentPolicy::WebPages);
    QSignalSpy loaded(&page, &ui::WebDocumentPage::documentLoaded);
    ASSERT_TRUE(page.loadWebPage(QUrl(server.baseUrl() + "/page")));
    ASSERT_TRUE(loaded.wait(20000));

    run(page, "console.error('ours failed')");
    waitForLoggedLine("ours failed");

    EXPECT_EQ(logged.size(), 1) << qPrintable(logged.join('\n'));
    EXPECT_TRUE(terminalLines.isEmpty()) << qPrintable(terminalLines.join('\n'));
}

} // namespace
