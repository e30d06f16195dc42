/*
 * Loads a hostile feed item into a web document page, as the reader would, and checks the result.
 * The item's summary, title and author carry scripts, a refresh, a form, a frame, forged control
 * addresses and pictures that point outside the picture folder. Spies on the page's signals record
 * refused navigations and reported clicks. Each click is then classified with
 * GRItemPageLink::forUrl and GRItemPageSentinel::kindOfUrl against the page's token. The fake
 * server's request log shows what actually left the page, and smaller tests cover the page without
 * the policy, bundle pictures, file-link classification and sentinel matching.
 */
#include "reading/pages/ItemPageTest.h"

#include "platform/ui/web/WebDocumentPage.h"
#include "platform/ui/web/WebDocumentSchemeHandler.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reading/pages/GRItemAdditional.h"
#include "reading/pages/GRItemPageLink.h"
#include "reading/pages/GRItemPageSentinel.h"
#include "support/FakeHttpServer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

using testsupport::FakeHttpServer;
using testsupport::FakeReply;

namespace {

// Builds a square red PNG whose side gives the naturalWidth the page later reports, so each
// picture can be told apart by its size: 40 for the server's, 30 inside the folder and 20 for the
// secret beside it.
QByteArray pngBytes(int side)
{
    // RGB32 fits a solid fill; the colour plays no part in the checks.
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A hostile item shown the way the reader shows an item: composed, then loaded into a web
// document page with the account's picture folder, in a window, and clicked with the mouse.
class HostileItemPageTest : public ItemPageTest {
protected:
    // Each fixture gets its own server, folder files, token and a shown view, so no test sees
    // another's state.
    void SetUp() override
    {
        ItemPageTest::SetUp();
        server.route("GET", "/picture.png", FakeReply::text(pngBytes(40), "image/png"));
        // Every relative picture in the hostile summary resolves against this folder, because the
        // test passes it to loadDocument.
        pictureFolder = account->dictoryForDownloadedImage();
        writeFile(QDir(pictureFolder).filePath("INSIDE.png"), pngBytes(30));
        // A picture beside the folder, and a link in the folder that points at it.
        secret = QDir(pictureFolder).filePath("../secret.png");
        writeFile(secret, pngBytes(20));
        // The symlink targets the canonical path, so it resolves to the secret no matter how the
        // ".." in the folder path is written; LINK.png thus sits inside the folder but leads
        // outside.
        QFile::link(QFileInfo(secret).canonicalFilePath(), QDir(pictureFolder).filePath("LINK.png"));
        token = GRItemPageSentinel::newToken();
        // The view is the page's parent and also shows it, so page needs no delete of its own in
        // the fixture.
        page = new ui::WebDocumentPage(ui::WebContentPolicy::RemotePictures, &view);
        view.setPage(page);
        // The view must be shown and sized, because click() needs real on-screen coordinates for
        // the mouse.
        view.resize(1024, 748);
        view.show();
    }

    // The ASSERT only returns from this helper, so a failed open skips the write but does not stop
    // the test.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Turns runScript's callback into a blocking call by spinning the event loop until the
    // callback fires. After ten seconds it gives up and returns an invalid QVariant, tagging the
    // failure with the script.
    QVariant evaluate(const QString &script)
    {
        QVariant result;
        bool done = false;
        page->runScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << qPrintable(script);
        return result;
    }

    // Clicks the middle of the element with that id, once it has scrolled into view and stands still.
    void click(const QString &id)
    {
        // Centring keeps the element clear of the window's edges before it is measured.
        evaluate(QStringLiteral("document.getElementById('%1').scrollIntoView({block:'center'})").arg(id));
        const QString measure = QStringLiteral("var r=document.getElementById('%1').getBoundingClientRect();"
                                               "[r.left+r.width/2,r.top+r.height/2]")
                                    .arg(id);
        QVariantList previous;
        QVariantList centre;
        // Polls until two measurements in a row agree and the centre's y falls inside the view. On
        // the first poll previous is empty, so at least two measurements are always taken, which
        // covers any smooth scroll still moving.
        const bool settled = QTest::qWaitFor([&] {
            centre = evaluate(measure).toList();
            const bool still = centre.size() == 2 && centre == previous && centre[1].toDouble() >= 0
                && centre[1].toDouble() < view.height();
            previous = centre;
            return still;
        }, 10000);
        ASSERT_TRUE(settled) << qPrintable(id);
        // The click goes to the view's focus proxy, the widget that takes the web engine's input,
        // at the rounded centre.
        QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, QPoint(qRound(centre[0].toDouble()), qRound(centre[1].toDouble())));
    }

    // %1 is the fake server's base URL, %2 a made-up 32-character token, and %3 the canonical path
    // of the secret. The base tag, stylesheet, refresh, form and iframe would each reach the
    // server if they were allowed.
    QString hostileSummary() const
    {
        const QString server_ = server.baseUrl();
        return QStringLiteral(
                   "<base href=\"%1/based/\">"
                   "<link rel=\"stylesheet\" href=\"%1/style.css\">"
                   "<meta http-equiv=\"refresh\" content=\"0;url=%1/refreshed\">"
                   "<script>document.body.setAttribute('data-feed','script')</script>"
                   // Each link stands apart from the last, so that no two clicks make a double click.
                   "<p style=\"margin-left:60px\"><a id=\"js\" href=\"javascript:document.body.setAttribute('data-feed','link')\">js</a></p>"
                   "<p style=\"margin-left:120px\"><a id=\"passwd\" href=\"file:///etc/passwd\">passwd</a></p>"
                   "<p style=\"margin-left:180px\"><a id=\"forgedTitle\" href=\"http://SEE_ORIGINAL/\">original</a></p>"
                   "<p style=\"margin-left:240px\"><a id=\"forgedButton\" href=\"HTTP://grwebviewtouchend/downloadButton\">download</a></p>"
                   "<p style=\"margin-left:300px\"><a id=\"forgedToken\" href=\"http://GRWebviewTouchEnd/%2/downloadButton\">download</a></p>"
                   "<p style=\"margin-left:360px\"><a id=\"forgedLoad\" href=\"http://WebViewDidLoad/\">loaded</a></p>"
                   "<p style=\"margin-left:420px\"><a id=\"web\" href=\"http://example.com/story\">story</a></p>"
                   "<form action=\"%1/form\" style=\"margin-left:480px\"><input id=\"submit\" type=\"submit\" value=\"send\"></form>"
                   "<iframe src=\"%1/framed\"></iframe>"
                   // Pictures last and of a fixed size: as they load or fail, nothing moves.
                   "<img id=\"handler\" style=\"width:20px;height:20px\" src=\"missing.png\" "
                   "onerror=\"document.body.setAttribute('data-feed','handler')\">"
                   "<img id=\"inside\" style=\"width:20px;height:20px\" src=\"INSIDE.png\">"
                   "<img id=\"remote\" style=\"width:20px;height:20px\" src=\"%1/picture.png\">"
                   "<img id=\"outside\" style=\"width:20px;height:20px\" src=\"file://%3\">"
                   "<img id=\"traversal\" style=\"width:20px;height:20px\" src=\"../secret.png\">"
                   "<img id=\"encoded\" style=\"width:20px;height:20px\" src=\"..%2Fsecret.png\">"
                   "<img id=\"linked\" style=\"width:20px;height:20px\" src=\"LINK.png\">")
            .arg(server_, QString(32, QLatin1Char('0')), QFileInfo(secret).canonicalFilePath());
    }

    // Declared before view, so it is built first and destroyed last, after the page has stopped
    // issuing requests.
    FakeHttpServer server;
    QWebEngineView view;
    ui::WebDocumentPage *page = nullptr;
    QString pictureFolder;
    QString secret;
    QString token;
};

TEST_F(HostileItemPageTest, FeedContentNeitherRunsNorNavigatesNorReadsFiles)
{
    // The hostile markup rides in the summary; the title and author carry their own scripts, so
    // every field the page shows is tried.
    GRItem *item = makeEntry({{"published", 1700000000}, {"summary", QVariantMap{{"content", hostileSummary()}}}});
    // A 20000-character title with a script tag tests that a very long title still comes back
    // whole as plain text.
    const QString title = QString(20000, QLatin1Char('W')) + "<script>document.body.setAttribute('data-feed','title')</script>";
    item->setValue("title", title);
    item->setValue("author", "<img src=x onerror=\"document.body.setAttribute('data-feed','author')\">");
    item->setTextStatus(GRItem::SummaryOnly);
    // The page is composed with the fixture's token, the one every sentinel check below compares
    // against.
    const QString html = GRItemAdditional(*item, token, settings()).combinedHTMLStringWithCurrentTag(label, feed, 0, 0);

    QSignalSpy loaded(page, &ui::WebDocumentPage::documentLoaded);
    QSignalSpy refused(page, &ui::WebDocumentPage::navigationRefused);
    QSignalSpy clicked(page, &ui::WebDocumentPage::linkClicked);
    page->loadDocument(html, pictureFolder);
    ASSERT_TRUE(loaded.wait(20000));
    // The signal's first argument is the load's success flag.
    EXPECT_TRUE(loaded.first().first().toBool());
    const QUrl document = page->documentUrl();

    // The refresh was tried, and refused (the page's policy keeps the frame from even trying).
    EXPECT_TRUE(QTest::qWaitFor([&] { return !refused.isEmpty(); }, 10000));
    ASSERT_FALSE(refused.isEmpty());
    // The meta refresh targets %1/refreshed, so the refused URL's path must be exactly that.
    EXPECT_EQ(refused.first().first().toUrl().path(), "/refreshed");

    // Pictures: the folder's and the web's load; nothing else on disk does.
    const QVariantMap pictures =
        evaluate("var sizes={};for(const img of document.images){if(img.id)sizes[img.id]=img.naturalWidth;}sizes").toMap();
    EXPECT_EQ(pictures.value("inside").toInt(), 30);
    // The remote picture comes over HTTP and may finish after the snapshot, so it is polled until
    // it reaches 40.
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate("document.getElementById('remote').naturalWidth").toInt() == 40; }, 10000));
    // These four reach the secret by an absolute file URL, a ".." path, an encoded slash and a
    // symlink; all must stay at 0.
    for (const char *id : {"outside", "traversal", "encoded", "linked"})
        EXPECT_EQ(pictures.value(id).toInt(), 0) << id;

    // Clicks: script, file and form addresses go nowhere; the feed's other links are only
    // reported, and none of them passes for a control. The page's own download button does. A
    // click is waited for before the next, which would otherwise replace its navigation.
    for (const char *id : {"js", "passwd", "submit"})
        click(id);
    const auto linkOf = [&](const QList<QVariant> &call) { return GRItemPageLink::forUrl(call.first().toUrl(), token, pictureFolder); };
    // For each link, waiting until the spy grows proves the click was reported before the next
    // click can replace its navigation.
    for (const char *id : {"forgedTitle", "forgedButton", "forgedToken", "forgedLoad", "web", "aaa"}) {
        const int before = clicked.size();
        click(id);
        EXPECT_TRUE(QTest::qWaitFor([&] { return clicked.size() > before; }, 10000)) << id;
    }
    QStringList web;
    int controls = 0;
    QSet<QString> forged;
    // Each reported URL must be web, the download-button control, or ignored; anything else fails.
    for (const QList<QVariant> &call : clicked) {
        const GRItemPageLink link = linkOf(call);
        const QUrl url = call.first().toUrl();
        if (link.target == GRItemPageLink::Target::Web)
            web.append(url.toString());
        else if (link.target == GRItemPageLink::Target::Control && ++controls)
            EXPECT_EQ(link.control, GRItemPageSentinel::Kind::DownloadButton) << qPrintable(url.toString());
        else
            EXPECT_EQ(link.target, GRItemPageLink::Target::Ignored) << qPrintable(url.toString());
        // Collected in a set, so each distinct forged URL counts once.
        if (GRItemPageSentinel::kindOfUrl(url, token) == GRItemPageSentinel::Kind::Forged)
            forged.insert(url.toString());
    }
    // The four forged links, forgedTitle, forgedButton, forgedToken and forgedLoad, must all have
    // arrived and been judged forged.
    EXPECT_EQ(forged.size(), 4) << "every imitation of a control was clicked, and refused: "
                                << qPrintable(QStringList(forged.cbegin(), forged.cend()).join(' '));
    EXPECT_EQ(web, QStringList{"http://example.com/story"});
    EXPECT_EQ(controls, 1);

    // Still the same document, untouched by any feed script, and the server saw only the picture.
    EXPECT_EQ(page->url(), document);
    // Every feed script sets data-feed (the script tag, javascript link, onerror handlers and
    // title script), so a null attribute shows that none ran.
    EXPECT_EQ(evaluate("document.body.getAttribute('data-feed')"), QVariant());
    EXPECT_EQ(evaluate("document.getElementById('titleIdQuillfeed').textContent").toString(), title);
    QStringList paths;
    for (const auto &request : server.requests())
        paths.append(request.path);
    // Only the picture request is allowed; the stylesheet, base, refresh, form and frame would
    // each have added a path.
    EXPECT_EQ(paths, QStringList{"/picture.png"});
}

// The page alone, without the item page's security policy, still runs no script of the document
// and follows no navigation of any frame.
TEST_F(HostileItemPageTest, TheDocumentPageRefusesNavigationWithoutThePolicy)
{
    // Loads raw markup with no composed item, so only the page's own refusal stands between the
    // document and navigation.
    QSignalSpy loaded(page, &ui::WebDocumentPage::documentLoaded);
    QSignalSpy refused(page, &ui::WebDocumentPage::navigationRefused);
    page->loadDocument(QStringLiteral("<html><body><script>document.body.setAttribute('data-feed','script')</script>"
                                      "<iframe src=\"%1/framed\"></iframe>"
                                      "<meta http-equiv=\"refresh\" content=\"0;url=%1/refreshed\"></body></html>")
                           .arg(server.baseUrl()));
    ASSERT_TRUE(loaded.wait(20000));
    // Both the iframe and the refresh must be refused before the check goes on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused.size() >= 2; }, 10000));
    QMap<QString, bool> mainFrameByPath;
    for (const QList<QVariant> &call : refused)
        mainFrameByPath.insert(call.at(0).toUrl().path(), call.at(2).toBool());
    // The iframe is refused as a subframe and the refresh as the main frame.
    EXPECT_EQ(mainFrameByPath, (QMap<QString, bool>{{"/framed", false}, {"/refreshed", true}}));
    EXPECT_EQ(evaluate("document.body.getAttribute('data-feed')"), QVariant());
    // Nothing reaches the server, not even the framed page, because the refusal comes before any
    // request.
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HostileItemPageTest, BundlePicturesAreServedByTheirThemeNames)
{
    QSignalSpy loaded(page, &ui::WebDocumentPage::documentLoaded);
    page->loadDocument(QStringLiteral("<html><body><img id=\"art\" src=\"%1\"><img id=\"plist\" src=\"%2\"></body></html>")
                           .arg(GRItemPageStyleSheet::pictureAddress("default_fullpost_download_button.png"),
                                GRItemPageStyleSheet::pictureAddress("Info.plist")));
    ASSERT_TRUE(loaded.wait(20000));
    // The art picture is polled until it has a nonzero width, since it loads through the page's
    // own scheme.
    EXPECT_TRUE(QTest::qWaitFor([&] { return evaluate("document.getElementById('art').naturalWidth").toInt() > 0; }, 10000))
        << "the vector art stands in for the bitmap name";
    // A bundle file that is not a picture is not served, so its width stays 0.
    EXPECT_EQ(evaluate("document.getElementById('plist').naturalWidth").toInt(), 0);
    // A path with ".." must not escape the bundle.
    EXPECT_TRUE(ui::WebDocumentSchemeHandler::bundlePicture("/../Info.plist").isEmpty());
}

TEST_F(HostileItemPageTest, FileLinksCountOnlyInsideThePictureFolder)
{
    const QString inside = QDir(pictureFolder).filePath("INSIDE.png");
    using Target = GRItemPageLink::Target;
    struct Case {
        QUrl url;
        Target target;
    };
    // Only a file that resolves into the picture folder counts as a picture; the secret, the
    // symlink to it, a ".." path and the encoded slash are all ignored. A mailto address passes as
    // web.
    const Case cases[] = {
        {QUrl::fromLocalFile(inside), Target::PictureFile},
        {QUrl::fromLocalFile(QFileInfo(secret).canonicalFilePath()), Target::Ignored},
        {QUrl::fromLocalFile(QDir(pictureFolder).filePath("LINK.png")), Target::Ignored},
        {QUrl::fromLocalFile(QDir(pictureFolder).filePath("../secret.png")), Target::Ignored},
        {QUrl("file:///etc/passwd"), Target::Ignored},
        {QUrl("quillfeed-page://abc/INSIDE.png"), Target::PictureFile},
        {QUrl("quillfeed-page://abc/..%2Fsecret.png"), Target::Ignored},
        {QUrl("javascript:alert(1)"), Target::Ignored},
        {QUrl("data:text/html,hi"), Target::Ignored},
        {QUrl("mailto:ann@example.com"), Target::Web},
    };
    for (const Case &c : cases) {
        const GRItemPageLink link = GRItemPageLink::forUrl(c.url, token, pictureFolder);
        EXPECT_EQ(link.target, c.target) << qPrintable(c.url.toString());
        if (c.target == Target::PictureFile) {
            // A picture link yields the canonical path, so callers get the same form that realpath
            // would give.
            EXPECT_EQ(link.pictureFile, QFileInfo(inside).canonicalFilePath());
        }
    }
}

TEST_F(HostileItemPageTest, SentinelsNeedThePagesOwnToken)
{
    using Kind = GRItemPageSentinel::Kind;
    struct Case {
        QString address;
        Kind kind;
    };
    // A sentinel matches only with this page's token, the http scheme, the exact path and no
    // query. A fresh token makes the touch-end address forged, while an address that merely
    // contains the token on another host is no sentinel.
    const Case cases[] = {
        {GRItemPageSentinel::titleLinkAddress(token), Kind::TitleLink},
        {GRItemPageSentinel::touchEndAddress(token, GRItemPageSentinel::GRDownloadButtonID), Kind::DownloadButton},
        {GRItemPageSentinel::touchEndAddress(token, GRItemPageSentinel::GRFullTextAreaID), Kind::FullTextArea},
        {GRItemPageSentinel::touchEndAddress(token, GRItemPageSentinel::GRSummaryAreaID), Kind::SummaryArea},
        {GRItemPageSentinel::didLoadAddress(token), Kind::DidLoad},
        {"http://see_original/" + token, Kind::TitleLink}, // hosts arrive lower-cased
        {"http://SEE_ORIGINAL/", Kind::Forged},
        {"http://SEE_ORIGINAL", Kind::Forged},
        {"https://see_original/" + token, Kind::Forged},
        {"http://see_original/" + token + "?x=1", Kind::Forged},
        {"http://GRWebviewTouchEnd/downloadButton", Kind::Forged},
        {GRItemPageSentinel::touchEndAddress(GRItemPageSentinel::newToken(), GRItemPageSentinel::GRDownloadButtonID), Kind::Forged},
        {"http://GRWebviewTouchEnd/" + token + "/other", Kind::Forged},
        {"http://WEBVIEWDIDLOAD/", Kind::Forged},
        {"http://example.com/" + token, Kind::NotSentinel},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GRItemPageSentinel::kindOfUrl(QUrl(c.address), token), c.kind) << qPrintable(c.address);
    // Two calls must give different tokens; otherwise one page could forge another page's
    // controls.
    EXPECT_NE(GRItemPageSentinel::newToken(), GRItemPageSentinel::newToken());
}

} // namespace
