// Links of the item page in the reader: the routing of every kind of tapped link, the picture
// sheet with its save and copy, the title opening the browser from a real click in both modes,
// and the full-text switch and download button with the offline pipeline.
#include "reading/reader/ReaderScreenTest.h"

#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "platform/system/Pasteboard.h"
#include "platform/system/UrlOpener.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/web/WebView.h"
#include "reader/GRAccount.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/browser/GRiPadItemWebViewController.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "reading/offline/GRFulltextDownloader.h"
#include "reading/pages/GRItemPageSentinel.h"
#include "reading/reader/GRItemPageLinkRouter.h"
#include "reading/reader/GRiPadItemViewController.h"
#include "support/FakeGoogleReader.h"
#include "support/QtPrinters.h"
#include "support/ReaderAccountSeed.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>
#include <QThreadPool>

namespace {

// The four addresses the tests share: PageLink is the href around WrappedPicture in givePictures,
// so routing PageLink counts as tapping the wrapped picture, and StoreLink is the one address the
// routing table expects to go to the system opener.
const QString PageLink = "http://example.com/story";
const QString WrappedPicture = "http://example.com/wrapped.png";
const QString BarePicture = "http://example.com/bare.png";
const QString StoreLink = "http://itunes.apple.com/app/id1";

// Fixture over ReaderScreenTest, so each test runs once per swipe mode; every URL given to
// sys::UrlOpener is recorded in `opened` and goes nowhere else.
class ReaderLinksTest : public ReaderScreenTest {
protected:
    void SetUp() override
    {
        ReaderScreenTest::SetUp();
        // The handler returns true, so the caller sees each open as done; URLs are appended in
        // order, which lets a test compare `opened` to an exact list.
        sys::UrlOpener::setHandler([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
    }
    void TearDown() override
    {
        // The recording lambda captures this fixture, so it is replaced with an empty handler
        // before the base teardown.
        sys::UrlOpener::setHandler({});
        ReaderScreenTest::TearDown();
    }

    // The item gets a picture inside a link to another page and a bare one, the bare one
    // downloaded when `downloaded`.
    void givePictures(GRItem *item, bool downloaded)
    {
        // The summary is set before the loop below, so allPictures() has the wrapped and the bare
        // picture to go over.
        item->setSummary(QString("<p>text</p><a href=\"%1\"><img src=\"%2\"></a><img src=\"%3\">")
                             .arg(PageLink, WrappedPicture, BarePicture));
        if (!downloaded)
            return;
        // The copy test later expects an 8x8 image with a red pixel at (3, 3), which comes from
        // this fill.
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // Each picture's file name comes from the item id, and the image is written as PNG at the
        // account's downloaded-image path for that name; a failed save ends this helper, not the
        // calling test.
        for (const GRPictureRef &picture : item->allPictures()) {
            picture->file = picture->fileNameForItemId(item->id());
            ASSERT_TRUE(image.save(account->pathForDownloadedImage(picture->file), "PNG"));
        }
    }
    // Tapped pictures are decoded off the main thread: their sheets come on a later turn.
    static void settlePictures()
    {
        // waitForDone blocks until every task in the global pool has finished, then processEvents
        // delivers what those tasks posted back to the main thread, where the sheet is shown.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    // Null until the split view holds a web view controller of this type, which lets the title
    // test poll for it.
    GRiPadItemWebViewController *browser() const { return qobject_cast<GRiPadItemWebViewController *>(split->webVC()); }

    // The first test clears this for each routing case, so each case counts only its own system
    // opens.
    QList<QUrl> opened;
};

TEST_P(ReaderLinksTest, EveryKindOfLinkGoesWhereItShould)
{
    GRItem *item = openAndPick(feed(7), 1);
    ASSERT_NE(item, nullptr);
    givePictures(item, false);
    // A known original link, so the title address with the right token has an exact URL to expect.
    item->setValue("link", "http://example.com/original");
    QList<QUrl> browsed;
    QList<QUrl> controls;
    // The first callback records what the router asks the browser to open; the second records the
    // control addresses it passes on, with their web view.
    GRItemPageLinkRouter router({[&](const QUrl &url) { browsed.append(url); },
                                 [&](const QUrl &url, ui::WebView *) { controls.append(url); }});
    // route() is always given `token`; `other` stands for a page made with a different token, and
    // sentinel addresses carrying it are expected to lead nowhere.
    const QString token = GRItemPageSentinel::newToken();
    const QString other = GRItemPageSentinel::newToken();
    // The download button's touch address with the matching token: the only case expected to reach
    // the controls callback.
    const QString control = GRItemPageSentinel::touchEndAddress(token, GRItemPageSentinel::GRDownloadButtonID);

    // The expected outcome of routing one address: the URL given to the browser callback (empty
    // for none), whether the system opener is used, whether the controls callback fires, and
    // whether a new sheet is shown.
    struct Case {
        QString url;
        QString browsed; // what the browser opens, if anything
        bool system;     // handed to the desktop
        bool control;
        bool sheet;
    };
    // In short: http and https links browse as given; the store link goes only to the system; the
    // title address with the right token browses the item's link, also with its marker
    // lower-cased, and with a foreign token does nothing; the did-load address, foreign-token
    // addresses and the other schemes lead nowhere.
    const QList<Case> cases{
        {"http://example.com/elsewhere", "http://example.com/elsewhere", false, false, false},
        {"https://example.com/secure", "https://example.com/secure", false, false, false},
        {StoreLink, "", true, false, false},
        {GRItemPageSentinel::titleLinkAddress(token), "http://example.com/original", false, false, false},
        {GRItemPageSentinel::titleLinkAddress(other), "", false, false, false},
        {GRItemPageSentinel::titleLinkAddress(token).replace("SEE_ORIGINAL", "see_original"),
         "http://example.com/original", false, false, false},
        {control, "", false, true, false},
        {GRItemPageSentinel::touchEndAddress(other, GRItemPageSentinel::GRDownloadButtonID), "", false, false, false},
        {GRItemPageSentinel::didLoadAddress(token), "", false, false, false},
        // Pictures: inside a link to another page (not downloaded) a sheet with "Open"; a bare one
        // that is not downloaded, nothing.
        {PageLink, "", false, false, true},
        {BarePicture, "", false, false, false},
        {"mailto:someone@example.com", "", false, false, false},
        {"javascript:alert(1)", "", false, false, false},
        {"ftp://example.com/file", "", false, false, false},
        {"file:///etc/passwd", "", false, false, false},
        {"data:text/html,hi", "", false, false, false},
    };
    // Each case starts from cleared recorders and a fresh count of shown alerts, so nothing one
    // case leaves behind can pass for the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        browsed.clear();
        controls.clear();
        opened.clear();
        const int sheetsBefore = int(alerts.shown.size());
        // Only the URL changes between cases; the item, token and views stay the same.
        router.route(QUrl(c.url), item, token, nullptr, readerPane->view());
        EXPECT_EQ(browsed, c.browsed.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(c.browsed)});
        EXPECT_EQ(opened.size(), c.system ? 1 : 0);
        EXPECT_EQ(controls.size(), c.control ? 1 : 0);
        // Sheets arrive on a later turn, so the sheet count is checked after settling, while the
        // three recorders, filled at once, are checked before.
        settlePictures();
        EXPECT_EQ(alerts.shown.size() - sheetsBefore, c.sheet ? 1 : 0);
    }
    // The sheet of a linked picture not downloaded: titled with the link, only "Open", which browses.
    ui::AlertView *sheet = router.pictureSheet().sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), PageLink);
    EXPECT_EQ(sheet->tag(), 9002);
    EXPECT_EQ(sheet->buttonTitles(), QStringList({"Open", "Cancel"}));
    browsed.clear();
    // "Open" is found by its title, not its position; the browse callback then gets the page the
    // picture links to, not the picture's address.
    sheet->dismissWithClickedButtonIndex(sheet->buttonTitles().indexOf("Open"), true);
    EXPECT_EQ(browsed, QList<QUrl>{QUrl(PageLink)});

    // An item without a link: the title opens nothing.
    item->setValue("link", QString());
    browsed.clear();
    router.route(QUrl(GRItemPageSentinel::titleLinkAddress(token)), item, token, nullptr, readerPane->view());
    EXPECT_TRUE(browsed.isEmpty());
}

TEST_P(ReaderLinksTest, DownloadedPicturesAreSavedToThePicturesFolderOrCopied)
{
    GRItem *item = openAndPick(feed(7), 2);
    ASSERT_NE(item, nullptr);
    givePictures(item, true);
    GRItemPageLinkRouter router({[](const QUrl &) {}, [](const QUrl &, ui::WebView *) {}});
    const QString token = GRItemPageSentinel::newToken();

    // Its own address: no title, no "Open".
    router.route(QUrl(BarePicture), item, token, nullptr, readerPane->view());
    settlePictures();
    ui::AlertView *sheet = router.pictureSheet().sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->title().isEmpty());
    EXPECT_EQ(sheet->buttonTitles(), QStringList({"Save Image", "Copy", "Cancel"}));

    // Cleared first, so any mime data read below can only come from the "Copy" button.
    QGuiApplication::clipboard()->clear();
    sheet->dismissWithClickedButtonIndex(sheet->buttonTitles().indexOf("Copy"), true);
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // The copy is read under the pasteboard's PNG type and decoded; it must match the 8x8 red
    // image givePictures wrote.
    const QImage pasted = QImage::fromData(copied->data(sys::Pasteboard::PngType), "PNG");
    EXPECT_EQ(pasted.size(), QSize(8, 8));
    EXPECT_EQ(pasted.pixelColor(3, 3), QColor(Qt::red));

    QDir pictures(qEnvironmentVariable("XDG_PICTURES_DIR"));
    // A folder that does not exist yet counts as zero files, so after the save the wait expects
    // exactly before + 1.
    const int before = pictures.exists() ? int(pictures.entryList(QDir::Files).size()) : 0;
    // The wrapped picture links to another page, so its sheet puts "Open" before "Save Image" and
    // "Copy".
    router.route(QUrl(PageLink), item, token, nullptr, readerPane->view());
    settlePictures();
    sheet = router.pictureSheet().sheet();
    EXPECT_EQ(sheet->buttonTitles(), QStringList({"Open", "Save Image", "Copy", "Cancel"}));
    sheet->dismissWithClickedButtonIndex(sheet->buttonTitles().indexOf("Save Image"), true);
    // Saving finishes asynchronously; the folder is listed anew on each poll, for up to ten
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QDir(pictures.path()).entryList(QDir::Files).size() == before + 1; }, 10000));

    // A pictures folder that cannot be made: the failure is reported.
    const QByteArray folder = qgetenv("XDG_PICTURES_DIR");
    // A plain file stands where the folder would have to go, so no pictures folder beneath it can
    // be made.
    QFile blocker(QDir::temp().filePath("quillfeed-not-a-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_PICTURES_DIR", (blocker.fileName() + "/pictures").toUtf8());
    router.route(QUrl(BarePicture), item, token, nullptr, readerPane->view());
    settlePictures();
    // Counted after the sheet is shown, so only the error alert can raise the count.
    const int alertsBefore = int(alerts.shown.size());
    // Index 0 is "Save Image" on the bare picture's sheet, as its titles were checked above.
    router.pictureSheet().sheet()->dismissWithClickedButtonIndex(0, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.shown.size() > alertsBefore; }, 10000));
    // The variable is restored and the file removed before the final assertions, so a failing
    // assertion cannot leave them in place.
    qputenv("XDG_PICTURES_DIR", folder);
    blocker.remove();
    ASSERT_NE(alerts.top(), nullptr);
    EXPECT_EQ(alerts.top()->title(), "Cannot Save Image");
}

TEST_P(ReaderLinksTest, TheTitleOpensTheBrowserOnceAndAStoreLinkLeavesForTheSystem)
{
    GRItem *item = openAndPick(feed(7), 0);
    ASSERT_NE(item, nullptr);
    ASSERT_FALSE(item->link().isEmpty());
    ui::WebView *page = readerPane->currentWebView();
    // A point 200 to the right and 20 down in the page on show, in window coordinates, where the
    // title is expected.
    const QPoint title = page->mapTo(&window, QPoint(200, 20));
    tap(title);
    // The browser appears only after the tap has gone through the page, so it is polled for up to
    // ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser() != nullptr; }, 10000));
    EXPECT_EQ(browser()->urlRequest(), QUrl(item->link()));
    EXPECT_EQ(browser()->urlTitle(), item->title());
    GRiPadItemWebViewController *first = browser();
    // A second request while the browser shows keeps the same controller and leaves its request on
    // the item's link.
    readerPane->openURLRequest(QUrl("http://example.com/second"));
    EXPECT_EQ(browser(), first);
    EXPECT_EQ(first->urlRequest(), QUrl(item->link()));

    // Another item closes the browser.
    readerPane->setItem(itemList()->itemAtIndex(1), true);
    // The browser goes away during the item change, so 500 ms of animation are pumped before
    // checking.
    pump(500);
    EXPECT_EQ(browser(), nullptr);

    // `opened` was empty before these two calls, and ends up holding the store link exactly once.
    readerPane->webPageClickedOriginalLink(nullptr, QUrl(StoreLink));
    readerPane->linkRouter().route(QUrl(StoreLink), readerPane->item(), QString(), nullptr, readerPane->view());
    EXPECT_EQ(opened, QList<QUrl>{QUrl(StoreLink)});
}

TEST_P(ReaderLinksTest, TheSwitchPicksTheTextEveryPageShows)
{
    GRItem *item = openAndPick(feed(7), 3);
    ASSERT_NE(item, nullptr);
    item->setSummary("<p id='summaryText'>the summary</p>");
    item->setFullText("<p id='fullText'>the whole article</p>");
    // Stored full text with loadSummary off, so the page first shows the full text.
    item->setTextStatus(GRItem::FullTextStored);
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setLoadSummary(false);
    // Polls for up to 20 s, pumping each time, until a page on show that has finished loading
    // contains the element with that id; the page can be replaced meanwhile, so it is fetched anew
    // on every poll.
    const auto shows = [&](const char *id) {
        return QTest::qWaitFor([&] {
            pump(20);
            ui::WebView *page = readerPane->currentWebView();
            return page && !page->isLoading()
                && evaluate(page, QString("document.getElementById('%1')!==null").arg(id)).toBool();
        }, 20000);
    };
    ASSERT_TRUE(shows("fullText"));
    // Only mode 1 takes the web view's page token; the pager mode builds the touch addresses with
    // an empty token.
    QString token = mode() == 1 ? readerPane->webView()->pageToken() : QString();

    // Touching the summary area turns loadSummary on and the page shows the summary; touching the
    // full-text area below turns it off and brings the full text back.
    readerPane->handleFullTextWithURL(
        QUrl(GRItemPageSentinel::touchEndAddress(token, GRItemPageSentinel::GRSummaryAreaID)), readerPane->currentWebView());
    EXPECT_TRUE(configuration->loadSummary());
    EXPECT_TRUE(shows("summaryText"));

    readerPane->handleFullTextWithURL(
        QUrl(GRItemPageSentinel::touchEndAddress(token, GRItemPageSentinel::GRFullTextAreaID)), readerPane->currentWebView());
    EXPECT_FALSE(configuration->loadSummary());
    EXPECT_TRUE(shows("fullText"));
}

TEST_P(ReaderLinksTest, TheDownloadButtonAsksAndYesDownloadsTheFeedsFullTexts)
{
    GRTag *source = feed(7);
    // Auto-download off and the item summary-only, so the button has something to ask; only the
    // "Yes" answer is expected to turn the setting on.
    source->setAutoDownloadContent(false);
    GRItem *item = openAndPick(source, 4);
    ASSERT_NE(item, nullptr);
    item->setTextStatus(GRItem::SummaryOnly);
    readerPane->fullTextControls();
    ui::WebView *page = readerPane->currentWebView();
    // The download button's address with an empty token, used in both modes.
    const QUrl button(GRItemPageSentinel::touchEndAddress(QString(), GRItemPageSentinel::GRDownloadButtonID));

    readerPane->handleFullTextWithURL(button, page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readerPane->fullTextControls().switchView() != nullptr; }, 10000));
    GRiPadFullTextSwitchView *bubble = readerPane->fullTextControls().switchView();
    // The bubble has a fixed 338x244 size; the checks after it keep it within the reader's width
    // and each subview within its bounds, naming the class and frame of any part that falls
    // outside.
    EXPECT_EQ(bubble->frame().size(), QSizeF(338, 244));
    // All of it shows: inside the reader, its callout and both answers inside its frame.
    EXPECT_GE(bubble->frame().left(), 0);
    EXPECT_LE(bubble->frame().right(), readerPane->view()->bounds().width());
    for (ui::View *part : bubble->subviews())
        EXPECT_TRUE(bubble->bounds().contains(part->frame())) << part->metaObject()->className() << " " << ::testing::PrintToString(part->frame());
    readerPane->fullTextControls().didSelectButton(GRiPadFullTextSwitchView::kNoButton);
    EXPECT_EQ(readerPane->fullTextControls().switchView(), nullptr);
    EXPECT_FALSE(source->autoDownloadContent());

    readerPane->handleFullTextWithURL(button, page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readerPane->fullTextControls().switchView() != nullptr; }, 10000));
    // "Yes" also starts the item's full text: either the downloader reports it loading or its
    // status has already left SummaryOnly, which covers a download that finished in time.
    readerPane->fullTextControls().didSelectButton(GRiPadFullTextSwitchView::kYesButton);
    EXPECT_EQ(readerPane->fullTextControls().switchView(), nullptr);
    EXPECT_TRUE(source->autoDownloadContent());
    EXPECT_TRUE(GRFulltextDownloader::sharedInstance()->fullTextIsLoadingForIdentify(item->objectId())
                || item->textStatus() != GRItem::SummaryOnly);

    // A new item takes the bubble away.
    readerPane->handleFullTextWithURL(button, readerPane->currentWebView());
    ASSERT_TRUE(QTest::qWaitFor([&] { return readerPane->fullTextControls().switchView() != nullptr; }, 5000));
    // The bubble must be gone right after setItem, with no pumping in between.
    readerPane->setItem(itemList()->itemAtIndex(5), true);
    EXPECT_EQ(readerPane->fullTextControls().switchView(), nullptr);
}

// Names the instantiated tests by swipe mode: 0 is Pager, any other value SingleWebView.
std::string modeName(const ::testing::TestParamInfo<int> &info)
{
    return info.param == 0 ? "Pager" : "SingleWebView";
}

INSTANTIATE_TEST_SUITE_P(Reader, ReaderLinksTest, ::testing::Values(0, 1), modeName);

} // namespace
