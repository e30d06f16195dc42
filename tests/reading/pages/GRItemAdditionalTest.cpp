/*
 * Checks the pages GRItemAdditional composes for an item: whole pages against golden files, and
 * the parts that depend on font size, scroll position, text status, network access, the item's
 * store and the feed's own text. Each case builds an entry through the page fixture, changes one
 * or two fields and looks for exact markup or CSS in the result. Goldens are compared after the
 * text is broken at rule ends and between elements, so both sides hold that form.
 */
#include "reading/pages/ItemPageTest.h"

#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/pages/GRItemAdditional.h"
#include "support/TestTheme.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Goldens are rewritten by a run with QUILLFEED_UPDATE_GOLDEN=1; review the diff before committing.
void expectGolden(const QString &name, const QString &document)
{
    const QString path = QDir(QUILLFEED_READING_GOLDEN).filePath(name);
    // One rule or element per line, so that a diff of a golden reads.
    QString readable = document;
    // The comparison runs on this reshaped text, so a golden file holds it rather than the raw
    // page, whether written or read.
    readable.replace(QStringLiteral("}"), QStringLiteral("}\n")).replace(QStringLiteral("><"), QStringLiteral(">\n<"));
    // In update mode the golden is overwritten and nothing is compared, so such a run cannot fail
    // on a mismatch.
    if (qEnvironmentVariableIsSet("QUILLFEED_UPDATE_GOLDEN")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(readable.toUtf8());
        return;
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    // Compared as std::string so that a failure prints both texts.
    EXPECT_EQ(QString::fromUtf8(file.readAll()).toStdString(), readable.toStdString()) << qPrintable(name);
}

QVariantMap comment(const QString &author, const QString &html)
{
    return {{"author", author}, {"htmlContent", html}};
}

class GRItemAdditionalTest : public ItemPageTest {
protected:
    GRItem *articleWithComments()
    {
        GRItem *item = makeEntry({{"title", "Rivers &amp; lakes"},
                                  {"author", "Ann Writer"},
                                  {"published", 1700000000},
                                  {"crawlTimeMsec", "1700000123456"},
                                  {"origin", QVariantMap{{"title", "Example Water News"}}},
                                  {"summary", QVariantMap{{"content", "<p>The river <b>rose</b>.</p>"
                                                                      "<blockquote>quoted reply</blockquote>"
                                                                      "<img src=\"http://example.com/r.jpg\">"}}},
                                  {"comments", QVariantList{comment("Bo", "quoted reply"), comment("Cy", "<i>Nice</i>")}}});
        return item;
    }

    void TearDown() override
    {
        // Releases the in-memory store that searchPreviewItem may have made, before the base
        // fixture tears down.
        GRCoreData::releaseMemoryInstance();
        ItemPageTest::TearDown();
    }

    // An item of the feed search, which lives in the in-memory store.
    GRItem *searchPreviewItem(const QVariantMap &entry)
    {
        // The in-memory store is made on first use and shared by later calls in the same test;
        // every preview item gets the same id.
        if (!GRCoreData::memoryInstance())
            GRCoreData::newMemoryInstance();
        GRTag *found = GRTag::createNewTagInManagedObjectContext(GRCoreData::memoryInstance()->managedObjectContext());
        found->setId("feed/http://found.example.com/");
        QVariantMap withId = entry;
        withId.insert("id", "tag:google.com,2005:reader/item/preview");
        return GRItem::createWithDic(withId, found);
    }

    QString compose(GRItem *item, GRItemPageSettings pageSettings = settings(), double scrollTop = 0,
                    double contentHeight = 0)
    {
        // scrollTop and contentHeight default to 0, the unscrolled page.
        return GRItemAdditional(*item, Token, pageSettings).combinedHTMLStringWithCurrentTag(label, feed, scrollTop, contentHeight);
    }
};

TEST_F(GRItemAdditionalTest, ComposedPagesMatchTheirGoldens)
{
    {
        // Each theme object lives only in its block, so the default theme covers the first golden
        // and the black theme the other three.
        testsupport::TestTheme theme(GRThemeManager::DefaultStyle);
        expectGolden("summary-with-comments-default.html", compose(articleWithComments()));
    }
    {
        testsupport::TestTheme theme(GRThemeManager::BlackStyle);
        GRItem *stored = makeEntry({{"title", "Full story"}, {"published", 1700000000},
                                    {"summary", QVariantMap{{"content", "<p>Short.</p>"}}}});
        stored->setFullText("<p>The whole article.</p>");
        stored->setTextStatus(GRItem::FullTextStored);
        expectGolden("full-text-scrolled-black.html", compose(stored, settings(), 120, 500));

        GRItem *loading = makeEntry({{"title", "Coming"}, {"summary", QVariantMap{{"content", "<p>Soon.</p>"}}}});
        loading->setTextStatus(GRItem::FullTextLoading);
        expectGolden("downloading-black.html", compose(loading));
        // This golden holds only the head part of the loading item's page.
        expectGolden("light-black.html", GRItemAdditional(*loading, Token, settings()).combinedHeadHTMLStringWithTag(label));
    }
}

TEST_F(GRItemAdditionalTest, SizesFollowTheFontSize)
{
    testsupport::TestTheme theme;
    GRItemPageSettings big = settings();
    big.fontSize = 17;
    const QString page = compose(articleWithComments(), big);
    // At font size 17 the details use px while the comments use pt; the heading sizes checked
    // below, 24 and 13 px, are expected to follow the same setting.
    EXPECT_TRUE(page.contains(".details{margin-top:1px;padding:8px 35px 12px 75px;font-size:17px;"));
    EXPECT_TRUE(page.contains(".comments{font-size:17pt;"));
    EXPECT_TRUE(page.contains(".comment{font-size:17pt;"));
    EXPECT_TRUE(page.contains(QRegularExpression(R"(\.title h1\{[^}]*font-size:24px;)")));
    EXPECT_TRUE(page.contains(QRegularExpression(R"(\.title span\{[^}]*font-size:13px;)")));
}

TEST_F(GRItemAdditionalTest, ScrollTopSetsTheScrollAndTheDetailsHeight)
{
    testsupport::TestTheme theme;
    GRItem *item = articleWithComments();
    const QString still = compose(item);
    EXPECT_FALSE(still.contains("scrollTop"));
    // Unscrolled, no scroll script appears and the minimum height is 0; scrolled to 120 with 500
    // of content, the script sets 120 and the height is 120 + 500 = 620.
    EXPECT_TRUE(still.contains("min-height:0.000000px;"));
    const QString scrolled = compose(item, settings(), 120, 500);
    EXPECT_TRUE(scrolled.contains("document.body.scrollTop=120.000000;"));
    EXPECT_TRUE(scrolled.contains("min-height:620.000000px;"));
}

TEST_F(GRItemAdditionalTest, TheFullTextControlFollowsTheTextStatus)
{
    testsupport::TestTheme theme;
    enum Control { None, Button, Switch, Downloading };
    struct Case {
        qint64 textStatus;
        bool sourceDownloadsItself;
        bool online;
        bool memoryItem;
        Control control;
    };
    // The button shows only for a summary-only item that is online, outside the in-memory store,
    // on a feed that does not fetch content itself. The switch needs stored full text outside that
    // store, and the downloading marker shows while loading even offline. Failed and full-content
    // items get no control.
    const Case cases[] = {
        {GRItem::SummaryOnly, false, true, false, Button},
        {GRItem::SummaryOnly, false, false, false, None},
        {GRItem::SummaryOnly, true, true, false, None},
        {GRItem::SummaryOnly, false, true, true, None},
        {GRItem::FullTextStored, false, true, false, Switch},
        {GRItem::FullTextStored, false, true, true, None},
        {GRItem::FullTextLoading, true, false, false, Downloading},
        {GRItem::FullTextFailed, false, true, false, None},
        {GRItem::FullContent, false, true, false, None},
    };
    for (const Case &c : cases) {
        const QVariantMap entry{{"title", "t"}, {"summary", QVariantMap{{"content", "<p>s</p>"}}}};
        GRItem *item = c.memoryItem ? searchPreviewItem(entry) : makeEntry(entry);
        item->setTextStatus(c.textStatus);
        // The feed is shared by all cases, so its flag is set anew each time.
        feed->setAutoDownloadContent(c.sourceDownloadsItself);
        GRItemPageSettings pageSettings = settings();
        pageSettings.canAccessNetwork = c.online;
        const QString body = GRItemAdditional(*item, Token, pageSettings).bodyHTMLWithCurrentTag(label, feed, 0);
        const QString at = QStringLiteral("status %1, auto %2, online %3, memory %4")
                               .arg(c.textStatus).arg(c.sourceDownloadsItself).arg(c.online).arg(c.memoryItem);
        EXPECT_EQ(body.contains("id=\"downloadButton\""), c.control == Button) << qPrintable(at);
        EXPECT_EQ(body.contains("id=\"switchArea\""), c.control == Switch) << qPrintable(at);
        EXPECT_EQ(body.contains("id=\"fullContentdownloading\""), c.control == Downloading) << qPrintable(at);
        if (c.control == Button) {
            EXPECT_GT(body.indexOf("downloadButton"), body.indexOf("class=\"content\"")) << "the button follows the text";
        }
    }
}

TEST_F(GRItemAdditionalTest, TheSummaryOrTheFullTextIsShown)
{
    testsupport::TestTheme theme;
    struct Case {
        qint64 textStatus;
        bool loadSummary;
        const char *fullText;
        const char *shown;
    };
    // The full text is shown only when its status is stored, the text is not empty and the
    // settings do not ask for the summary; every other case shows the summary.
    const Case cases[] = {
        {GRItem::FullTextStored, false, "<p>whole</p>", "<p>whole</p>"},
        {GRItem::FullTextStored, true, "<p>whole</p>", "<p>short</p>"},
        {GRItem::FullTextStored, false, "", "<p>short</p>"}, // nothing stored after all
        {GRItem::SummaryOnly, false, "<p>whole</p>", "<p>short</p>"},
        {GRItem::FullTextFailed, false, "<p>whole</p>", "<p>short</p>"},
    };
    for (const Case &c : cases) {
        GRItem *item = makeEntry({{"title", "t"}, {"summary", QVariantMap{{"content", "<p>short</p>"}}}});
        item->setFullText(c.fullText);
        item->setTextStatus(c.textStatus);
        GRItemPageSettings pageSettings = settings();
        pageSettings.loadSummary = c.loadSummary;
        EXPECT_EQ(GRItemAdditional(*item, Token, pageSettings).contentHTML(),
                  QStringLiteral("<div class=\"content\">%1</div><br/>").arg(c.shown))
            << c.textStatus << " " << c.loadSummary << " " << c.fullText;
    }

    GRItem *empty = makeEntry({{"title", "t"}});
    // An item without a summary gets the noContent block and no trailing break.
    EXPECT_EQ(GRItemAdditional(*empty, Token, settings()).contentHTML(), "<div class=\"noContent\">No Content</div>");
}

TEST_F(GRItemAdditionalTest, TheSwitchMarksTheHalfOnShow)
{
    testsupport::TestTheme theme;
    GRItem *item = makeEntry({{"title", "t"}});
    GRItemPageSettings summary = settings();
    summary.loadSummary = true;
    const QString summaryCss = GRItemAdditional(*item, Token, summary).headHTML(0);
    // The half on show gets its selected image; the other half's background URL ends right after
    // the bundle prefix.
    EXPECT_TRUE(summaryCss.contains("#switchArea #summaryNormal a{background:url(quillfeed-page://bundle/"
                                    "default:fullpost_right_button_selected_image)"));
    EXPECT_TRUE(summaryCss.contains("#switchArea #fullTextNormal a{background:url(quillfeed-page://bundle/) "));
    const QString fullCss = GRItemAdditional(*item, Token, settings()).headHTML(0);
    EXPECT_TRUE(fullCss.contains("#switchArea #fullTextNormal a{background:url(quillfeed-page://bundle/"
                                 "default:fullpost_left_button_selected_image)"));
    EXPECT_TRUE(fullCss.contains("#switchArea #summaryNormal a{background:url(quillfeed-page://bundle/) "));
}

TEST_F(GRItemAdditionalTest, LongSourcesAreShortenedBesideLongAuthors)
{
    testsupport::TestTheme theme;
    struct Case {
        int sourceLength;
        int authorLength;
        int shownLength; // -1: the source stays whole
    };
    // Without an author a 45-character source stays whole and a 50-character one is cut to 42 plus
    // "..."; a 24-character author lowers the limit to 33 and cuts 34 to 30, and beside a
    // 90-character author only "..." is left.
    const Case cases[] = {
        {45, 0, -1},
        {50, 0, 42},
        {33, 24, -1}, // author part 27: k = 12, longest whole source 33
        {34, 24, 30},
        {80, 90, 0},  // k stops at 42
    };
    for (const Case &c : cases) {
        GRItem *item = makeEntry({{"title", "t"}, {"published", 1700000000}});
        const QString source(c.sourceLength, QLatin1Char('s'));
        item->setValue("source_title", source);
        item->setValue("author", QString(c.authorLength, QLatin1Char('a')));
        const QString expected = c.shownLength < 0 ? source : source.left(c.shownLength) + "...";
        EXPECT_TRUE(GRItemAdditional(*item, Token, settings()).titleHTMLWithTag(label)
                        .contains("<span id ='sourceIdQuillfeed'>" + expected + " | "))
            << c.sourceLength << " " << c.authorLength;
    }
}

TEST_F(GRItemAdditionalTest, AnItemShowsItsTimeStampInTheTagElseItsPublishedTime)
{
    testsupport::TestTheme theme;
    GRItem *stamped = makeEntry({{"title", "t"}, {"published", 1600000000}, {"crawlTimeMsec", "1700000123456"}});
    GRTag *otherTag = makeTag(GRTag::LabelType, "user/-/label/Other", "Other");
    const auto title = [&](GRItem *item, GRTag *tag) { return GRItemAdditional(*item, Token, settings()).titleHTMLWithTag(tag); };
    // The label shows its own stamp, the one built from crawlTimeMsec; a tag without a stamp falls
    // back to the published time until it is given one.
    EXPECT_TRUE(title(stamped, label).contains("November 14, 2023 22:15"));
    EXPECT_TRUE(title(stamped, otherTag).contains("September 13, 2020 12:26"));
    // Starred here: the reader writes its own stamps with decimals.
    stamped->setTimeStamp("1700000123456.000000", otherTag->id());
    EXPECT_TRUE(title(stamped, otherTag).contains("November 14, 2023 22:15"));
    GRItem *undated = makeEntry({{"title", "t"}});
    // With neither stamp nor published time no epoch date appears, and the source part before the
    // separator is empty.
    EXPECT_FALSE(title(undated, otherTag).contains("1970"));
    EXPECT_TRUE(title(undated, otherTag).contains("<span id ='sourceIdQuillfeed'> | </span>"));
}

TEST_F(GRItemAdditionalTest, FeedTextIsEscapedWhereItEntersThePage)
{
    testsupport::TestTheme theme;
    GRItem *item = makeEntry({{"title", "t"}, {"published", 1700000000},
                              {"comments", QVariantList{comment("<b onmouseover=alert(1)>Eve</b>", "<i>kept</i>")}}});
    item->setValue("title", "</h1><script>alert('title')</script>");
    item->setValue("author", "\"><img src=x onerror=alert(2)>");
    item->setValue("source_title", "<iframe src=//evil>");
    GRItemPageSettings pageSettings = settings();
    pageSettings.fontFamily = "Georgia;}</style><script>alert(3)</script><style>{";
    // Markup in the title, author, source title and comment author is entity-escaped, comment
    // bodies stay HTML, and the font family is written with CSS hex escapes so it cannot close the
    // style.
    const QString page = GRItemAdditional(*item, Token, pageSettings).combinedHTMLStringWithCurrentTag(label, feed, 0, 0);

    EXPECT_TRUE(page.contains("<h1 id = 'titleIdQuillfeed'>&lt;/h1&gt;&lt;script&gt;alert(&#39;title&#39;)&lt;/script&gt;</h1>"));
    EXPECT_TRUE(page.contains("&lt;iframe src=//evil&gt; | &quot;&gt;&lt;img src=x onerror=alert(2)&gt; | "));
    EXPECT_TRUE(page.contains("<font class=\"author\">&lt;b onmouseover=alert(1)&gt;Eve&lt;/b&gt;</font>"));
    EXPECT_TRUE(page.contains("<font class=\"content\"><i>kept</i></font>")) << "comments stay HTML";
    EXPECT_TRUE(page.contains("font-family:Georgia\\3b \\7d \\3c \\2f style\\3e \\3c script\\3e alert\\28 3\\29 "));
    // The only elements that end the style or open a script are the page's own.
    EXPECT_EQ(page.count("</style>"), 1);
    // Every script opening must carry the page nonce, so the count of all openings matches the
    // count of nonce ones.
    EXPECT_EQ(page.count("<script"), page.count("<script type=\"text/javascript\" nonce=\"" + QString(Token) + "\">"));
}

} // namespace
