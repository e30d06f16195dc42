// An item page as the reader loads it gives the engine nothing to remark on, so it prints nothing
// on the terminal: a run that shows thousands of pages stays quiet.
#include "reading/pages/ItemPageTest.h"

#include "platform/ui/web/WebDocumentPage.h"
#include "reader/model/GRItem.h"
#include "reading/pages/GRItemAdditional.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>

namespace {

class ConsoleRecordingPage : public ui::WebDocumentPage {
public:
    ConsoleRecordingPage() : ui::WebDocumentPage(ui::WebContentPolicy::RemotePictures) {}
    QStringList heard;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int, const QString &) override
    {
        heard.append(message);
    }
};

using ItemPageConsoleTest = ItemPageTest;

TEST_F(ItemPageConsoleTest, TheEngineHasNothingToSayAboutAComposedPage)
{
    GRItem *item = makeEntry({{"title", "Rivers"}, {"author", "Ann Writer"}, {"published", 1700000000},
                              {"summary", QVariantMap{{"content", "<p>The river <b>rose</b>.</p>"}}}});
    item->setTextStatus(GRItem::SummaryOnly);
    ConsoleRecordingPage page;
    QSignalSpy loaded(&page, &ui::WebDocumentPage::documentLoaded);
    page.loadDocument(GRItemAdditional(*item, Token, settings()).combinedHTMLStringWithCurrentTag(label, feed, 0, 0));
    ASSERT_TRUE(loaded.wait(20000));
    ASSERT_TRUE(loaded.first().first().toBool());

    // The console's messages arrive in order: once this one is heard, the page's would have been.
    page.runScript("console.info('done')");
    ASSERT_TRUE(QTest::qWaitFor([&page] { return page.heard.contains("done"); }, 10000));
    EXPECT_EQ(page.heard, QStringList{"done"});
}

} // namespace
