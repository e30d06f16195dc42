/*
 * Tests the Atom reading-list parser. Each entry is reported as a map in document order before the
 * end, and the whole feed is kept as the result. Summaries gain a linked copy, localSummary, plus
 * a list of their pictures. AtomParse runs one parse to completion in its constructor and hands
 * out recorded entries by index. feed and entryWithSummary wrap entry markup in the Atom root so
 * the cases stay short.
 */
#include "reader/parsers/ParserRecorder.h"
#include "platform/foundation/Log.h"
#include "reader/parsers/GRLibXMLItemParser.h"

#include <QTest>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// Constructing one parses the data fully and fails the test if neither an end nor an error arrives
// within the recorder's wait.
struct AtomParse {
    std::shared_ptr<GRLibXMLItemParser> parser = std::make_shared<GRLibXMLItemParser>();
    ParserRecorder recorder;

    explicit AtomParse(const QByteArray &data) { EXPECT_TRUE(recorder.parseToTheEnd(parser, data)); }
    // An index past the recorded items gives an empty map, so a missing entry fails the field
    // checks instead of crashing.
    QVariantMap entry(int index) const { return recorder.items.value(index).toMap(); }
};

QByteArray feed(const QByteArray &entries)
{
    // Declares both the Atom default namespace and the gr prefix, so that gr: attributes and
    // elements inside the entries are read.
    return "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\" "
           "xmlns:gr=\"http://www.google.com/schemas/reader/atom/\">"
        + entries + "</feed>";
}

// An entry whose summary is the given HTML, escaped as the service sends it.
QByteArray entryWithSummary(const QString &html)
{
    // The HTML is escaped once here and unescaped by the XML reader, so the parsed summary equals
    // the input string.
    return feed("<entry><summary type=\"html\">" + html.toHtmlEscaped().toUtf8() + "</summary></entry>");
}

QVariantMap image(const QString &source, const QString &link)
{
    // Each picture is a map of where the image loads from and where clicking it leads.
    return {{"image_source", source}, {"link_source", link}};
}

} // namespace

TEST(GRLibXMLItemParser, ReportsEveryEntryInOrderThenTheEnd)
{
    AtomParse parse(fixture(QStringLiteral("greader/reading-list.atom")));

    EXPECT_EQ(parse.recorder.events, QStringList({"begin", "item", "item", "item", "end"}));
    EXPECT_TRUE(parse.recorder.reportsOnMainThread);
    // entriesCount counts the entries read, three here, matching the three item reports.
    EXPECT_EQ(parse.parser->entriesCount(), 3u);
    const QVariantMap result = parse.parser->result().toMap();
    EXPECT_EQ(result["title"], "reading list in Google Reader");
    EXPECT_EQ(result["continuation"], "CJnQ2JyIjaQC");
    // The result's entries list holds the same maps that were reported one by one, and objects()
    // returns that same list.
    EXPECT_EQ(result["entries"].toList(), parse.recorder.items);
    EXPECT_EQ(parse.parser->objects(), result["entries"]);
    EXPECT_EQ(parse.entry(2)["title"], "Third");
}

TEST(GRLibXMLItemParser, ReadsAnEntrysAttributesLinksCategoriesAndPeople)
{
    AtomParse parse(fixture(QStringLiteral("greader/reading-list.atom")));
    const QVariantMap first = parse.entry(0);

    // gr: attributes keep their prefix as the map key and stay text.
    EXPECT_EQ(first["gr:crawl-timestamp-msec"], "1288399244123");
    EXPECT_EQ(first["id"], "tag:google.com,2005:reader/item/f4a19d27cb0e3a51");
    EXPECT_EQ(first["title"], "Northern lights &amp; more");
    // Only the alternate link is kept, its "&amp;" read as "&".
    EXPECT_EQ(first["link"], "http://www.example.com/2010/10/lights.html?utm_source=feed&utm_medium=rss");
    const QVariantList categories = first["categories"].toList();
    ASSERT_EQ(categories.size(), 3);
    // Each category keeps its term, scheme and label as separate keys of one map.
    EXPECT_EQ(categories[1], QVariantMap({{"term", "user/01723985647382910564/label/Tech"},
                                          {"scheme", "http://www.google.com/reader/"},
                                          {"label", "Tech"}}));
    EXPECT_EQ(first["author"], QVariantMap({{"name", "Grace Hopper"}}));
    const QVariantMap source = first["source"].toMap();
    EXPECT_EQ(source["gr:stream-id"], "feed/http://www.example.com/feeds/posts/default");
    EXPECT_EQ(source["title"], "Example Blog");
    EXPECT_EQ(source["link"], "http://www.example.com/");
    // A single gr:comment appears both as the "comment" value and as the only member of
    // "comments", with its author nested as a map.
    const QVariantMap comment{{"gr:id", "c1"}, {"content", "Lovely shot!"}, {"author", QVariantMap{{"name", "Ada"}}}};
    EXPECT_EQ(first["comment"], comment);
    EXPECT_EQ(first["comments"], QVariantList({comment}));

    // A content element inside an annotation is its own text, not the entry's summary.
    const QVariantMap second = parse.entry(1);
    EXPECT_EQ(second["annotation"].toMap()["content"], "My note about it");
    EXPECT_EQ(second["annotation"].toMap()["author"].toMap()["gr:user-id"], "01723985647382910564");
    // Without pictures, localSummary equals the summary and images is an empty list rather than
    // absent.
    EXPECT_EQ(second["summary"], "Just text, no pictures.");
    EXPECT_EQ(second["localSummary"], "Just text, no pictures.");
    EXPECT_EQ(second["images"], QVariantList());
    // "comments" exists only when the entry has gr:comment elements.
    EXPECT_FALSE(second.contains("comments"));
    // The unknown-author flag is kept as the string "true", not a bool.
    EXPECT_EQ(second["author"].toMap()["gr:unknown-author"], "true");

    const QVariantMap third = parse.entry(2);
    // An entry with no categories still gets an empty list, but with no summary it has neither
    // summary nor images.
    EXPECT_EQ(third["categories"], QVariantList());
    EXPECT_FALSE(third.contains("images"));
    EXPECT_FALSE(third.contains("summary"));
}

TEST(GRLibXMLItemParser, LinksAndListsTheSummarysPicturesAndDropsQuotedComments)
{
    AtomParse parse(fixture(QStringLiteral("greader/reading-list.atom")));
    const QVariantMap first = parse.entry(0);

    // The summary keeps the raw HTML, with its own "&gt;" left as is.
    EXPECT_TRUE(first["summary"].toString().startsWith("<p>Last night &gt; tonight.</p><img src="));
    // For the first picture the link is its own source. The second takes the link around it, with
    // "&amp;" read as "&" and "%20" as a space.
    EXPECT_EQ(first["images"],
              QVariantList({image("http://www.example.com/img/sky.jpg", "http://www.example.com/img/sky.jpg"),
                            image("http://www.example.com/img/thumb.jpg",
                                  "http://www.example.com/full.html?id=7&size=big one")}));
    // An unlinked picture is wrapped in a link to its own source, and an already linked one is
    // left as is. The one-pixel tracker is neither wrapped nor listed.
    EXPECT_EQ(first["localSummary"],
              "<p>Last night &gt; tonight.</p>"
              "<a href=\"http://www.example.com/img/sky.jpg\"><img src=\"http://www.example.com/img/sky.jpg\" alt=\"sky\"></a>"
              "<a href=\"http://www.example.com/full.html?id=7&amp;size=big%20one\">"
              "<img src=\"http://www.example.com/img/thumb.jpg\" width=\"320\"></a>"
              "<img src=\"http://feeds.example.com/~r/blog/~4/tracker\" width=\"1\" height=\"1\">");
}

TEST(GRLibXMLItemParser, SummaryPictures)
{
    struct Case {
        const char *name;
        QString html;
        QString localSummary;
        QVariantList images;
    };
    // Each case gives the summary HTML, the expected localSummary and the expected images. A width
    // of 1 marks a counter, which is left alone, while width 2 is wrapped.
    const Case cases[] = {
        {"one-pixel counter", "<img src=\"c.gif\" width=\"1\">", "<img src=\"c.gif\" width=\"1\">", {}},
        {"no width", "<img src=\"a.jpg\">", "<a href=\"a.jpg\"><img src=\"a.jpg\"></a>", {image("a.jpg", "a.jpg")}},
        {"self-closing, upper-case attribute", "<img SRC=\"a.jpg\" width=\"2\"/>",
         "<a href=\"a.jpg\"><img SRC=\"a.jpg\" width=\"2\"/></a>", {image("a.jpg", "a.jpg")}},
        {"no source", "<img alt=\"x\">", "<img alt=\"x\">", {}},
        {"inside a link", "<a href=\"p%C3%A9.html?a=1&amp;b=2\"><img src=\"a.jpg\"></a>",
         "<a href=\"p%C3%A9.html?a=1&amp;b=2\"><img src=\"a.jpg\"></a>",
         {image("a.jpg", QStringLiteral("p\u00e9.html?a=1&b=2"))}},
        {"after a closed link", "<a href=\"x\">x</a><img src=\"a.jpg\">",
         "<a href=\"x\">x</a><a href=\"a.jpg\"><img src=\"a.jpg\"></a>", {image("a.jpg", "a.jpg")}},
        // A ">" in the text is no tag end: the picture after it is still found.
        {"stray greater-than", "1 > 0 <img src=\"a.jpg\">", "1 > 0 <a href=\"a.jpg\"><img src=\"a.jpg\"></a>",
         {image("a.jpg", "a.jpg")}},
        {"same picture twice", "<img src=\"a.jpg\"><img src=\"a.jpg\">",
         "<a href=\"a.jpg\"><img src=\"a.jpg\"></a><a href=\"a.jpg\"><img src=\"a.jpg\"></a>",
         {image("a.jpg", "a.jpg")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AtomParse parse(entryWithSummary(c.html));
        // The summary must come back unchanged, which confirms the escaping round trip of
        // entryWithSummary.
        EXPECT_EQ(parse.entry(0)["summary"], c.html);
        EXPECT_EQ(parse.entry(0)["localSummary"], c.localSummary);
        EXPECT_EQ(parse.entry(0)["images"], c.images);
    }
}

TEST(GRLibXMLItemParser, KeepsQuotesThatAreNotAComment)
{
    // A blockquote is kept when its text matches no gr:comment content. The paragraph whose text
    // equals a comment stays too, as it is not a quote.
    const QByteArray data = feed("<entry><summary>&lt;blockquote&gt;kept&lt;/blockquote&gt;&lt;p&gt;mine&lt;/p&gt;"
                                 "</summary><gr:comment><content>mine</content></gr:comment>"
                                 "<gr:comment><content>elsewhere</content></gr:comment></entry>");
    AtomParse parse(data);
    EXPECT_EQ(parse.entry(0)["localSummary"], "<blockquote>kept</blockquote><p>mine</p>");
    // Both comments are collected even though one matches nothing in the summary.
    EXPECT_EQ(parse.entry(0)["comments"].toList().size(), 2);
}

TEST(GRLibXMLItemParser, MalformedFeedsReportEntriesBeforeOneParseError)
{
    struct Case {
        const char *name;
        QByteArray data;
        int items;
    };
    // The mismatched-tag and truncated feeds report their complete first entry before failing. An
    // undeclared entity and 300 nested div elements fail before their entry is reported.
    const Case cases[] = {
        {"mismatched tag", feed("<entry><title>a</title></entry><entry><title>b</titel></entry>"), 1},
        {"truncated", feed("<entry><title>a</title></entry><entry><title>b</ti").left(150), 1},
        {"empty", "", 0},
        {"undeclared entity", feed("<entry><title>a&nbsp;b</title></entry>"), 0},
        {"nested too deep", feed(QByteArray("<entry>") + QByteArray("<div>").repeated(300)), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AtomParse parse(c.data);
        EXPECT_EQ(parse.recorder.items.size(), c.items);
        EXPECT_EQ(parse.recorder.events.count("error"), 1);
        // A failed parse gets exactly one error report in place of the end, never both.
        EXPECT_FALSE(parse.recorder.events.contains("end"));
        ASSERT_TRUE(parse.recorder.error);
        EXPECT_EQ(parse.recorder.error->domain(), "Parse Error");
        EXPECT_EQ(parse.recorder.error->code(), 100);
        EXPECT_FALSE(parse.recorder.error->description().isEmpty());
    }
}

TEST(GRLibXMLItemParser, ExpandsNoEntities)
{
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE feed [<!ENTITY l0 \"lollollollollollollollollollol\">";
    // Each level repeats the previous one ten times, so if expanded, l9 would be 10^9 copies of
    // l0's text.
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"%2\">").arg(i).arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10)).toUtf8();
    laughs += "]><feed><entry><title>&l9;</title></entry></feed>";
    AtomParse bomb(laughs);
    EXPECT_TRUE(bomb.recorder.error);
    // Whether or not the entry was reported before the error, its title must stay under 1000
    // characters, so no expansion took place.
    EXPECT_LT(bomb.entry(0)["title"].toString().size(), 1000);

    // An external entity naming a local file must not pull the file's contents into the title,
    // either in the reported item or in the result.
    AtomParse external("<?xml version=\"1.0\"?><!DOCTYPE feed [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
                       "<feed><entry><title>x&secret;y</title></entry></feed>");
    EXPECT_FALSE(external.entry(0)["title"].toString().contains("root:"));
    EXPECT_FALSE(external.parser->result().toMap()["entries"].toList().value(0).toMap()["title"].toString().contains("root:"));
}

TEST(GRLibXMLItemParser, CancelStopsTheParseWithoutAnEnd)
{
    // Cancels from the first entry's report, while the parse thread waits for it.
    struct Canceling : ParserRecorder {
        void parserDidParsedItem(GRParser *parser, const QVariant &object) override
        {
            ParserRecorder::parserDidParsedItem(parser, object);
            // Cancelling inside the report means the parse thread must stop before it reports the
            // second entry.
            parser->cancel();
        }
    } recorder;
    QStringList lines;
    // Captures log lines to check that the cancel writes exactly one line naming itself.
    foundation::setLogSink([&lines](const QString &line) { lines.append(line); });
    std::weak_ptr<GRParser> watched;
    {
        auto parser = std::make_shared<GRLibXMLItemParser>();
        watched = parser;
        recorder.expectedParser = parser.get();
        parser->setDelegate(&recorder);
        parser->parse(fixture(QStringLiteral("greader/reading-list.atom")));
    }
    ASSERT_TRUE(QTest::qWaitFor([&watched] { return watched.expired(); }, 20000));
    foundation::setLogSink({});

    // Only begin and the first item arrive: no later entries and no end after a cancel.
    EXPECT_EQ(recorder.events, QStringList({"begin", "item"}));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("GRLibXMLItemParser::cancel"));
}

TEST(GRLibXMLItemParser, CountsAnnouncedEntries)
{
    // A feed with no entries still ends normally with a count of zero and an empty objects list.
    AtomParse parse(feed("<title>empty</title>"));
    EXPECT_EQ(parse.parser->entriesCount(), 0u);
    EXPECT_EQ(parse.recorder.events, QStringList({"begin", "end"}));
    EXPECT_EQ(parse.parser->objects(), QVariantList());
}

TEST(GRLibXMLItemParser, ValueForAttribute)
{
    const QString src = QStringLiteral("src=\"");
    // The key matches regardless of case, and the value runs up to the next quote.
    EXPECT_EQ(GRLibXMLItemParser::valueForAttribute(src, "img SRC=\"a.jpg\" alt=\"\""), "a.jpg");
    EXPECT_EQ(GRLibXMLItemParser::valueForAttribute(src, "img src=\"\""), "");
    // An empty value is an empty but non-null string, while a missing attribute or closing quote
    // gives a null string, so callers can tell them apart.
    EXPECT_TRUE(GRLibXMLItemParser::valueForAttribute(src, "img src=\"a.jpg").isNull()); // no closing quote
    EXPECT_TRUE(GRLibXMLItemParser::valueForAttribute(src, "img alt=\"a\"").isNull());
}
