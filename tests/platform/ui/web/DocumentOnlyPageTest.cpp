// A page rendered only to be read by a script (an article's extraction) asks for none of the
// pictures of its document, while the script still reads every element and attribute of them.
#include "platform/ui/web/WebDocumentPage.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QVariant evaluate(ui::WebDocumentPage &page, const QString &script)
{
    QVariant result;
    bool done = false;
    page.runScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << qPrintable(script);
    return result;
}

TEST(DocumentOnlyPage, AsksForNoPicture)
{
    ui::WebDocumentPage page(ui::WebContentPolicy::DocumentOnly);
    QSignalSpy loaded(&page, &ui::WebDocumentPage::documentLoaded);
    // Every way an article shows a picture; the base sends them all to the web.
    page.loadDocument(QStringLiteral(
        "<html><head><base href='http://127.0.0.1:9/'><link rel=icon href='icon.png'></head><body>"
        "<img id=plain src='plain.png'><img srcset='dense.png 2x'>"
        "<picture><source srcset='modern.webp' type='image/webp'><img src='fallback.jpg'></picture>"
        "<video poster='poster.png'></video><input type=image src='button.png'>"
        "<div style=\"background-image:url(back.png)\">text</div>"
        "<svg><image href='vector.png' width=10 height=10></image></svg></body></html>"));
    ASSERT_TRUE(loaded.wait(10000));
    ASSERT_TRUE(loaded.first().first().toBool());

    EXPECT_EQ(evaluate(page, "document.getElementById('plain').getAttribute('src')").toString(), "plain.png")
        << "the script reads the pictures it is not shown";
    // Every request the page made, refused or not, shows here.
    const QStringList requested =
        evaluate(page, "performance.getEntriesByType('resource').map(entry => entry.name)").toStringList();
    EXPECT_TRUE(requested.isEmpty()) << qPrintable(requested.join(", "));
}

} // namespace
