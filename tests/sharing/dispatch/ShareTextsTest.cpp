/*
 * Checks the text builders in `GRShareTexts` directly, with no dispatcher. These are the note HTML
 * with its summary cut and escaped link, the note's MIME type, and the item mail body. The `item`
 * helper gives every case a title and a link that contains `&`, `<` and `>`, so escaping can be
 * seen in the output.
 */
#include "sharing/dispatch/GRShareTexts.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The default link has an ampersand and angle brackets, so each output shows whether the link was
// escaped.
GRShareContent item(const QString &summary, const QString &link = "https://example.org/a?b=1&c=<2>")
{
    GRShareContent content;
    content.title = "Title";
    content.link = link;
    content.summary = summary;
    return content;
}

// Returns the summary part of a note: the text after the closing of the styled div's opening tag,
// up to the "..." div. It expects both markers to be in the note.
QString notePart(const QString &note)
{
    const QString start = "overflow-x:hidden;\">";
    const qsizetype from = note.indexOf(start) + start.size();
    return note.mid(from, note.indexOf("<div>...</div>") - from);
}

} // namespace

TEST(ShareTextsTest, TheNoteSummaryIsCutAtThreeThousandWholeCharacters)
{
    // Four UTF-8 bytes making one character that takes two UTF-16 units, so the cut can be seen to
    // count units without splitting a pair.
    const QString pair = QString::fromUtf8("\xF0\x9F\x93\xB0"); // one character, two UTF-16 units
    struct Case {
        const char *name;
        QString summary;
        QString kept;
    };
    const Case cases[] = {
        {"3000 stay", QString(3000, 'a'), QString(3000, 'a')},
        {"3001 lose one", QString(3001, 'a'), QString(3000, 'a')},
        {"a pair across the cut goes whole", QString(2999, 'a') + pair + "b", QString(2999, 'a')},
        {"a pair before the cut stays", QString(2998, 'a') + pair + "b", QString(2998, 'a') + pair},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString note = GRShareTexts::combinedHTMLStringForEvernote(item(c.summary));
        EXPECT_EQ(notePart(note), c.kept);
        // The "..." div appears even when nothing was cut, as in the 3000 case.
        EXPECT_TRUE(note.contains("<div>...</div>"));
        EXPECT_TRUE(note.endsWith(
            "<a href=\"https://example.org/a?b=1&amp;c=&lt;2&gt;\">https://example.org/a?b=1&amp;c=&lt;2&gt;</a></div><br></html>"))
            << "the link is escaped where it enters the note";
    }
}

TEST(ShareTextsTest, ANoteWithoutSummaryIsTheBareLink)
{
    // A null summary gives the raw link as plain text. An empty but non-null summary gives the
    // escaped link as HTML.
    EXPECT_EQ(GRShareTexts::combinedHTMLStringForEvernote(item(QString())), "https://example.org/a?b=1&c=<2>");
    EXPECT_EQ(GRShareTexts::evernoteMimeType(item(QString())), "text/plain");
    EXPECT_EQ(GRShareTexts::combinedHTMLStringForEvernote(item("")), "https://example.org/a?b=1&amp;c=&lt;2&gt;");
    EXPECT_EQ(GRShareTexts::evernoteMimeType(item("")), "text/html");
}

TEST(ShareTextsTest, TheItemMailIsTheSummaryAndTheEscapedLinkOrTheLinkAlone)
{
    const QString withSummary = GRShareTexts::itemMailBody(item("<p>Body</p>"));
    // The mail body starts with the raw summary HTML in a padded div, followed later by the
    // escaped link.
    EXPECT_TRUE(withSummary.startsWith("<div style=\"padding-top:8px;overflow-x:hidden;\"><p>Body</p></div></body>"));
    EXPECT_TRUE(withSummary.contains("<a href=\"https://example.org/a?b=1&amp;c=&lt;2&gt;\">"));
    EXPECT_TRUE(withSummary.contains("Sent with"));

    // With no summary, the body starts with the link escaped, so any markup in the link cannot
    // survive as tags.
    const QString linkOnly = GRShareTexts::itemMailBody(item(QString(), "https://example.org/<script>"));
    EXPECT_TRUE(linkOnly.startsWith("https://example.org/&lt;script&gt;<br"));
    EXPECT_FALSE(linkOnly.contains("<script>"));
}
