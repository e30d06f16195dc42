/*
 * Checks the parts of the Facebook client that turn server replies into values and values into
 * request text. These are the XML reply parser, the login token and session read from a reply, the
 * next step chosen for an error code, and the JSON attachment and action links sent with a post.
 * Each test feeds literal input and compares the result, with no network involved. Replies that
 * declare entities, nest deeper than FBXMLHandler::MaximumDepth or are not well formed must come
 * back as errors with no root object.
 */
#include "core/GRConfiguration.h"
#include "platform/foundation/Value.h"
#include "sharing/facebook/GRFacebookAttachment.h"
#include "sharing/facebook/FBSessionReply.h"
#include "sharing/facebook/FBXMLHandler.h"
#include "sharing/facebook/GRFacebookErrorStep.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// This is the null value expected for empty elements, and it is also passed as a null member or a
// null root.
const QVariant null = foundation::nullValue();

TEST(FacebookXmlReplyTest, ElementsBecomeDictionariesListsTextsAndNulls)
{
    struct Case {
        const char *xml;
        QString rootName;
        QVariant root;
    };
    // An element marked list="true" becomes a list with one single-member map per child. Other
    // elements become maps, where a repeated name keeps the last value. Text becomes a decoded
    // string, and whitespace-only or empty content becomes null.
    const QList<Case> cases{
        {"<a list=\"true\"><b>1</b><b>2</b></a>", "a", QVariantList{QVariantMap{{"b", "1"}}, QVariantMap{{"b", "2"}}}},
        {"<r>\n  <x>1</x>\n  <y/>\n</r>", "r", QVariantMap{{"x", "1"}, {"y", null}}},
        {"<r><x>1</x><x>2</x></r>", "r", QVariantMap{{"x", "2"}}},
        {"<r><s><t>deep</t></s><e></e></r>", "r", QVariantMap{{"s", QVariantMap{{"t", "deep"}}}, {"e", null}}},
        {"<r>a &amp; b</r>", "r", QString("a & b")},
        {"<r>  </r>", "r", null},
        {"<a list=\"true\"><b><c>1</c></b></a>", "a", QVariantList{QVariantMap{{"c", "1"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        const FBXMLHandler::Result result = FBXMLHandler::parse(c.xml);
        EXPECT_TRUE(result.parseError.isNull()) << result.parseError.toString().toStdString();
        EXPECT_EQ(result.rootName, c.rootName);
        EXPECT_EQ(result.rootObject, c.root);
    }
}

// Replies come from the network: nothing they declare is fetched or expanded.
TEST(FacebookXmlReplyTest, HostileOrBrokenRepliesAreErrors)
{
    // This is one level deeper than the parser allows; the check after the loop shows that exactly
    // MaximumDepth levels still parse.
    const QByteArray deep = QByteArray("<a>").repeated(FBXMLHandler::MaximumDepth + 1);
    // External entities, entities built from other entities and undeclared entities are all
    // refused, as are unbalanced tags, an empty body and plain text.
    const QList<QByteArray> replies{
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><r>&b;</r>",
        "<r>&undeclared;</r>",
        deep + "x" + QByteArray("</a>").repeated(FBXMLHandler::MaximumDepth + 1),
        "<r><x>1</r>",
        "",
        "Internal Server Error",
    };
    for (const QByteArray &reply : replies) {
        SCOPED_TRACE(reply.left(80).toStdString());
        const FBXMLHandler::Result result = FBXMLHandler::parse(reply);
        EXPECT_FALSE(result.parseError.isNull());
        // A failed parse also leaves no root object, so a partial result is never returned.
        EXPECT_FALSE(result.rootObject.isValid());
    }
    const QByteArray deepest = QByteArray("<a>").repeated(FBXMLHandler::MaximumDepth) + "x"
                               + QByteArray("</a>").repeated(FBXMLHandler::MaximumDepth);
    EXPECT_TRUE(FBXMLHandler::parse(deepest).parseError.isNull());
}

TEST(FacebookSessionReplyTest, TheLoginTokenIsAQueryParameter)
{
    struct Case {
        const char *url;
        std::optional<QString> token;
    };
    // Only a query parameter named exactly auth_token counts, and it is read after
    // percent-decoding. A longer name, text encoded inside another value and a fragment all give
    // no token.
    const QList<Case> cases{
        {"fbconnect://success?auth_token=abc", QString("abc")},
        {"fbconnect://success?auth_token=abc&next=more", QString("abc")},
        {"fbconnect://success?xauth_token=evil&auth_token=good", QString("good")},
        {"fbconnect://success?next=a%26auth_token%3Devil", std::nullopt},
        {"fbconnect://success?auth_token=a%2Bb", QString("a+b")},
        {"fbconnect://success#auth_token=abc", std::nullopt},
        {"fbconnect://success", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(FBSessionReply::authToken(QUrl(QString::fromLatin1(c.url))), c.token);
    }
}

TEST(FacebookSessionReplyTest, AReplyWithoutUserOrKeyIsNoSession)
{
    const QVariantMap whole{{"uid", "42"}, {"session_key", "k"}, {"secret", "s"}, {"expires", "1767268800"}};
    const auto session = FBSessionReply::fromReply(whole);
    ASSERT_TRUE(session.has_value());
    // uid is read as a number and expires as seconds since the epoch in UTC.
    EXPECT_EQ(session->uid, 42u);
    EXPECT_EQ(session->sessionSecret, "s");
    EXPECT_EQ(session->expires, QDateTime::fromSecsSinceEpoch(1767268800, Qt::UTC));

    QVariantMap noExpiry = whole;
    // An expiry of 0 gives an invalid QDateTime rather than the epoch itself.
    noExpiry["expires"] = "0";
    EXPECT_FALSE(FBSessionReply::fromReply(noExpiry)->expires.isValid());

    // Dropping or nulling either uid or session_key means the reply gives no session; a null root
    // or a text root does too.
    for (const QString &missing : {QStringLiteral("uid"), QStringLiteral("session_key")}) {
        SCOPED_TRACE(missing.toStdString());
        QVariantMap reply = whole;
        reply.remove(missing);
        EXPECT_FALSE(FBSessionReply::fromReply(reply).has_value());
        reply[missing] = null;
        EXPECT_FALSE(FBSessionReply::fromReply(reply).has_value());
    }
    EXPECT_FALSE(FBSessionReply::fromReply(null).has_value());
    EXPECT_FALSE(FBSessionReply::fromReply(QString("text root")).has_value());
}

TEST(FacebookErrorStepTest, EachErrorCodeLeadsToItsNextStep)
{
    using Action = GRFacebookErrorStep::Action;
    struct Case {
        int code;
        Action action;
        QString permission;
        QString message;
    };
    // Codes with their own text replace the error's message. 102 leads to the login screen, and
    // 250 and 282 ask for the named permission.
    const QList<Case> cases{
        {2, Action::Alert, {}, "The service is not available at this time."},
        {100, Action::Alert, {}, "Comment can not be empty."},
        {102, Action::ShowLogin, {}, {}},
        {250, Action::AskPermission, "publish_stream", {}},
        {282, Action::AskPermission, "share_item", {}},
        {1500, Action::Alert, {}, "The url you supplied is invalid."},
        {-1001, Action::Alert, {}, "Please try again later."},
        {-1009, Action::Alert, {}, "Please make sure that you have internet connectivity and try again later."},
        {613, Action::Alert, {}, "Calls to stream.publish have exceeded the rate"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Every error carries the same message, so the 613 case shows that a code without its own
        // text keeps the error's message.
        const auto step = GRFacebookErrorStep::forError(
            foundation::Error("api.facebook.com", c.code, "Calls to stream.publish have exceeded the rate"));
        EXPECT_EQ(step.action, c.action);
        EXPECT_EQ(step.permission, c.permission);
        EXPECT_EQ(step.message, c.message);
    }
    // With another domain, the title is still "Error".
    EXPECT_EQ(GRFacebookErrorStep::forError(foundation::Error("x", 613, "m")).title, "Error");
}

} // namespace

namespace {

QVariantMap parsedJson(const QString &text)
{
    // Reads JSON text back into a map so the attachment is compared by value rather than by
    // spelling; invalid text gives an empty map.
    return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
}

TEST(FacebookAttachmentTest, TheAttachmentDescribesTheItemAndSkipsOnlyWhatIsMissing)
{
    // The title and link carry quotes, a backslash and '&', so the comparison after parsing shows
    // these are escaped in the JSON.
    GRFacebookAttachment item{"A \"quoted\" title\\", "<p>summary</p>", "https://example.org/a?b=1&c=2", {}};
    const QVariantMap checkOut{{"text", GRConfiguration::applicationName()}, {"href", GRConfiguration::applicationiTunesURL()}};
    const QVariantMap expected{{"name", item.itemTitle},
                               {"href", item.itemLink},
                               {"description", item.itemSummary},
                               {"properties", QVariantMap{{"check out", checkOut}}}};
    EXPECT_EQ(parsedJson(item.json()), expected);

    item.imgLink = "https://example.org/p.png";
    // An image link adds a media list with a single image entry that links back to the item.
    EXPECT_EQ(parsedJson(item.json()).value("media"),
              (QVariantList{QVariantMap{{"type", "image"}, {"src", item.imgLink}, {"href", item.itemLink}}}));
    const QString json = item.json();
    QList<qsizetype> positions;
    // These are the positions of the member names in the text; if all are found and sorted, the
    // members are written in this order.
    for (const char *member : {"\"name\"", "\"href\"", "\"description\"", "\"properties\"", "\"check out\"", "\"text\"",
                               "\"media\"", "\"type\"", "\"src\""})
        positions.append(json.indexOf(QLatin1String(member)));
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()) && !positions.contains(-1))
        << "the members in the order the stream reads them: " << json.toStdString();

    // An empty title drops only the name member; href and media remain.
    item.itemTitle.clear();
    const QVariantMap untitled = parsedJson(item.json());
    EXPECT_FALSE(untitled.contains("name"));
    EXPECT_EQ(untitled.value("href"), item.itemLink);
    EXPECT_TRUE(untitled.contains("media"));
}

TEST(FacebookAttachmentTest, TheActionLinkKeepsALinkWithQuotesInsideItsString)
{
    // The link tries to close its string and start a second object; escaping keeps it as one href
    // value in a one-element array.
    const QString link = "https://example.org/\"},{\"text\":\"evil";
    const QJsonArray links = QJsonDocument::fromJson(GRFacebookAttachment::actionLinks(link).toUtf8()).array();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].toObject().toVariantMap(), (QVariantMap{{"text", "links.post"}, {"href", link}}));
    EXPECT_TRUE(GRFacebookAttachment::actionLinks(link).startsWith(R"([{"text":"links.post","href":)")) << "text first";
}

} // namespace
