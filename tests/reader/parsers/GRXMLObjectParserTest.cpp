/*
 * Tests the parser for the service's XML object format, where object, list and typed value
 * elements carry a name attribute and become nested maps and lists. Objects in the root object's
 * list are reported as items, with their nested objects inside them, and the whole document
 * becomes the result. The tests also cover unnamed values in lists, unknown elements and malformed
 * input. They further cover the list a parser is told to expect, and limits on nesting and
 * entities. XmlParse runs one parse to completion when it is constructed.
 */
#include "reader/parsers/ParserRecorder.h"
#include "platform/foundation/Log.h"
#include "reader/parsers/GRXMLObjectParser.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// Parsing finishes inside the constructor, and result() reads the root object as a map.
struct XmlParse {
    std::shared_ptr<GRXMLObjectParser> parser = std::make_shared<GRXMLObjectParser>();
    ParserRecorder recorder;

    explicit XmlParse(const QByteArray &data) { EXPECT_TRUE(recorder.parseToTheEnd(parser, data)); }
    QVariantMap result() const { return parser->result().toMap(); }
};

} // namespace

TEST(GRXMLObjectParser, ReportsEachSubscriptionWithItsCategoriesInside)
{
    XmlParse parse(fixture(QStringLiteral("greader/subscription-list.xml")));

    EXPECT_EQ(parse.recorder.events, QStringList({"begin", "item", "item", "end"}));
    EXPECT_TRUE(parse.recorder.reportsOnMainThread);
    // No report named another parser, so every report came from this one.
    EXPECT_FALSE(parse.recorder.reportsForOtherParser);
    ASSERT_EQ(parse.recorder.items.size(), 2);
    const QVariantMap first = parse.recorder.items[0].toMap();
    EXPECT_EQ(first["id"], "feed/http://www.example.com/feeds/posts/default");
    // The decoded "&" shows that references in values are resolved.
    EXPECT_EQ(first["title"], "Example Blog & Notes");
    EXPECT_EQ(first["firstitemmsec"], "1288400000000"); // numbers stay text
    const QVariantList categories = first["categories"].toList();
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[1].toMap()["label"], "Daily");
    EXPECT_EQ(parse.recorder.items[1].toMap()["id"], "feed/http://news.example.org/rss.xml?section=world&lang=en");
    // A subscription without categories still carries an empty list.
    EXPECT_EQ(parse.recorder.items[1].toMap()["categories"], QVariantList());

    // The whole document is the result; nested objects are only reported inside their parent.
    EXPECT_EQ(parse.result()["subscriptions"].toList(), parse.recorder.items);
}

TEST(GRXMLObjectParser, ReadsUnnamedValuesIntoListsAndBooleans)
{
    XmlParse parse(fixture(QStringLiteral("greader/friend-list.xml")));

    ASSERT_EQ(parse.recorder.items.size(), 2);
    const QVariantMap ada = parse.recorder.items[0].toMap();
    // Unnamed value elements inside a named list become its entries, kept as strings.
    EXPECT_EQ(ada["types"], QVariantList({"0", "1"}));
    EXPECT_EQ(ada["userIds"], QVariantList({"08817349251836404722"}));
    // Boolean elements become real bools, not text.
    EXPECT_EQ(ada["hasSharedItemsOnProfile"], true);
    EXPECT_EQ(ada["displayName"], "Ada Lovelace");
    const QVariantMap self = parse.recorder.items[1].toMap();
    EXPECT_EQ(self["hasSharedItemsOnProfile"], false);
    EXPECT_EQ(self["displayName"], ""); // an empty value element is an empty string
    EXPECT_TRUE(self["displayName"].toString().isEmpty());
}

TEST(GRXMLObjectParser, DecodesReferencesAndIgnoresIndentation)
{
    XmlParse parse(fixture(QStringLiteral("greader/tag-list.xml")));
    ASSERT_EQ(parse.recorder.items.size(), 4);
    // Both a non-ASCII character and an ampersand come back decoded in the id.
    EXPECT_EQ(parse.recorder.items[3].toMap()["id"], QStringLiteral("user/01723985647382910564/label/Caf\u00e9 & Food"));

    // Pretty-printed replies keep their values clean.
    XmlParse indented(fixture(QStringLiteral("greader/subscription-list.xml")));
    // Whitespace from the fixture's indentation does not end up in values.
    EXPECT_EQ(indented.recorder.items[0].toMap()["sortid"], "5E8B1C07");
}

TEST(GRXMLObjectParser, EmptyRootListReportsNoObjectsThenTheEnd)
{
    // A self-closing list gives no item reports but still appears in the result as an empty list.
    XmlParse parse("<object><list name=\"tags\"/></object>");

    EXPECT_EQ(parse.recorder.events, QStringList({"begin", "end"}));
    EXPECT_EQ(parse.result(), QVariantMap({{"tags", QVariantList()}}));
}

TEST(GRXMLObjectParser, UnknownElementsAreLoggedAndIgnored)
{
    QStringList lines;
    foundation::setLogSink([&lines](const QString &line) { lines.append(line); });
    // extra is unknown and logged. The unnamed list has nowhere to go, so its string is dropped,
    // which leaves only "a".
    XmlParse parse("<object><extra>x</extra><string name=\"a\">1</string><list><string>lost</string></list></object>");
    foundation::setLogSink({});

    EXPECT_TRUE(lines.contains("New element: extra"));
    // A list without a name has no place in its object.
    EXPECT_EQ(parse.result(), QVariantMap({{"a", "1"}}));
}

TEST(GRXMLObjectParser, MalformedRepliesReportTheObjectsBeforeTheStreamError)
{
    struct Case {
        const char *name;
        QByteArray data;
        int items;
        QXmlStreamReader::Error code;
    };
    // Each malformed reply fails with the stream reader's own error code. A mismatched tag and the
    // HTML page are not well formed, while truncated and empty bodies end prematurely. The first
    // tag object is reported before the broken second one.
    const Case cases[] = {
        {"mismatched tag", "<object><list name=\"tags\"><object><string name=\"id\">a</string></object>"
                           "<object><string name=\"id\">b</strin></object></list></object>",
         1, QXmlStreamReader::NotWellFormedError},
        {"truncated", "<object><list name=\"tags\"><object><string name=\"id\">a</string></object><obj", 1,
         QXmlStreamReader::PrematureEndOfDocumentError},
        {"empty body", "", 0, QXmlStreamReader::PrematureEndOfDocumentError},
        {"html error page", "<html><body><p>Bad Gateway<br></body></html>", 0, QXmlStreamReader::NotWellFormedError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XmlParse parse(c.data);
        EXPECT_EQ(parse.recorder.items.size(), c.items);
        EXPECT_EQ(parse.recorder.events.count("error"), 1);
        EXPECT_FALSE(parse.recorder.events.contains("end"));
        ASSERT_TRUE(parse.recorder.error);
        // Stream errors carry the reader's name as their domain, not the parser's own ErrorDomain.
        EXPECT_EQ(parse.recorder.error->domain(), "QXmlStreamReader");
        EXPECT_EQ(parse.recorder.error->code(), int(c.code));
        EXPECT_FALSE(parse.recorder.error->description().isEmpty());
    }
}

TEST(GRXMLObjectParser, AParserToldItsListReportsOnlyThatListAndFailsWithoutIt)
{
    struct Case {
        const char *name;
        QByteArray data;
        QStringList ids; // reported
        bool fails;
    };
    // With an expected list, only that list's objects are reported, and other lists are read but
    // not reported. The parse fails with NotTheListAskedFor when no list by that name sits in a
    // root object, including when the name belongs to a value instead.
    const Case cases[] = {
        {"the list among others",
         "<object><list name=\"other\"><object><string name=\"id\">x</string></object></list>"
         "<list name=\"tags\"><object><string name=\"id\">a</string></object></list></object>",
         {"a"}, false},
        {"the list, empty", "<object><list name=\"tags\"/></object>", {}, false},
        {"a portal's page", "<html><head><title>Wi-Fi</title></head><body><p>Sign in</p></body></html>", {}, true},
        {"another call's list", "<object><list name=\"subscriptions\"><object><string name=\"id\">s</string>"
                                "</object></list></object>", {}, true},
        {"a value where the list belongs", "<object><string name=\"tags\">none</string></object>", {}, true},
        {"the list outside a root object", "<list name=\"tags\"><object><string name=\"id\">b</string></object></list>",
         {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto parser = std::make_shared<GRXMLObjectParser>();
        parser->setExpectedList(QStringLiteral("tags"));
        ParserRecorder recorder;
        // parseToTheEnd succeeds in both kinds of case, since an error report ends the wait just
        // as an end does.
        ASSERT_TRUE(recorder.parseToTheEnd(parser, c.data));
        QStringList ids;
        for (const QVariant &item : recorder.items)
            ids.append(item.toMap().value("id").toString());
        EXPECT_EQ(ids, c.ids);
        // The end report arrives exactly when the case is not meant to fail.
        EXPECT_EQ(recorder.events.contains("end"), !c.fails);
        if (c.fails) {
            ASSERT_TRUE(recorder.error);
            EXPECT_EQ(recorder.error->domain(), GRXMLObjectParser::ErrorDomain);
            EXPECT_EQ(recorder.error->code(), GRXMLObjectParser::NotTheListAskedFor);
        }
    }
}

TEST(GRXMLObjectParser, KeepsWhatWasReadInTheResultAfterAnError)
{
    // The reply is cut off inside a second tag object. The result keeps "a" and the first tag,
    // which were complete before the error.
    XmlParse parse("<object><string name=\"a\">1</string><list name=\"tags\"><object><string name=\"id\">x</string>"
                   "</object><object>");

    ASSERT_TRUE(parse.recorder.error);
    const QVariantMap result = parse.result();
    EXPECT_EQ(result["a"], "1");
    EXPECT_EQ(result["tags"].toList().value(0).toMap()["id"], "x");
}

TEST(GRXMLObjectParser, DeepNestingFailsInsteadOfExhaustingTheStack)
{
    // 200000 nested list and object pairs. The parser must stop with a custom error at some depth
    // rather than keep descending.
    const int depth = 200000;
    QByteArray data = "<object>";
    data += QByteArray("<list name=\"l\"><object>").repeated(depth);
    data += QByteArray("</object></list>").repeated(depth);
    data += "</object>";

    XmlParse parse(data);
    ASSERT_TRUE(parse.recorder.error);
    EXPECT_EQ(parse.recorder.error->code(), int(QXmlStreamReader::CustomError));
}

TEST(GRXMLObjectParser, ExpandsNoEntities)
{
    // Nested internal entities (billion laughs) and an external entity.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE object [<!ENTITY l0 \"lollollollollollollollollollol\">";
    // Each level repeats the previous one ten times, so l9 would be 10^9 copies of l0's text if
    // expanded.
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY l%1 \"%2\">").arg(i).arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10)).toUtf8();
    laughs += "]><object><string name=\"a\">&l9;</string></object>";
    XmlParse bomb(laughs);
    // The value must stay under 100000 characters, far below the full expansion.
    EXPECT_LT(bomb.result().value("a").toString().size(), 100000);

    XmlParse external("<?xml version=\"1.0\"?><!DOCTYPE object [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>"
                      "<object><string name=\"a\">x&secret;y</string></object>");
    // An external entity naming a local file must not pull the file's contents into the value.
    EXPECT_FALSE(external.result().value("a").toString().contains("root:"));
}
