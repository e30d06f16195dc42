/*
 * Checks GRUtility's text helpers: character-reference decoding, tag stripping, removal of
 * bracketed stretches, ad-frame filtering, link finding, address and short-string helpers,
 * attribute extraction and date formatting. Tests that need to see a precondition fail install a
 * throwing assertion handler and reset it afterwards, so later tests get the default handler.
 */
#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "core/StringAdditions.h"
#include "platform/foundation/Assert.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(GRUtilityText, DecodesCharacterReferences)
{
    // Each case is an input and its expected output; the notes beside them give the limits, such
    // as the seven-character window for ';' and a single decoding pass.
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"a &amp; b &lt;i&gt; &quot;q&quot;", "a & b <i> \"q\""},
        {"&frac14; &Atilde;&atilde; &yuml;&nbsp;", "¼ Ãã ÿ\u00a0"},
        {"&#233;=&#xe9;=&#xE9;", "é=é=é"},
        {"&#65536;", "\xF0\x90\x80\x80"},
        {"&#x1F600;", "&#x1F600;"},                   // nine characters: too long
        {"&amp;amp;", "&amp;"},                       // one pass
        {"&ATILDE; &bogus; &#; &#xD800;", "&ATILDE; &bogus; &#; &#xD800;"}, // unknown stays
        {"&toolongname; & alone;", "&toolongname; & alone;"}, // no ";" within seven characters
        {"&#65&#66;", "&#65B"},                        // the reference runs to the first ";"
        {"tail &amp", "tail &amp"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GRUtility::decodeSpecialCharactersEx(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // A null input stays null.
    EXPECT_TRUE(GRUtility::decodeSpecialCharactersEx(QString()).isNull());
    EXPECT_EQ(GRUtility::decodeSpecialEntity("&Eacute;"), QString::fromUtf8("É"));
    // Decoding a single reference accepts the nine-character form that the scan above leaves as it
    // is.
    EXPECT_EQ(GRUtility::decodeSpecialEntity("&#x1F600;"), QString::fromUtf8("\xF0\x9F\x98\x80"));
    // An unknown name gives a null string, not the input.
    EXPECT_TRUE(GRUtility::decodeSpecialEntity("&nope;").isNull());
}

TEST(GRUtilityText, TextFromStringCountsLeadingSpacesBeforeRemovingThem)
{
    EXPECT_EQ(GRUtility::textFromString("<p>Hello <b>world</b></p>", 100), "Hello world");
    // The two spaces, the newline and the space count toward the limit of 6 before they are
    // removed, leaving "ab".
    EXPECT_EQ(GRUtility::textFromString("  \n abcdef", 6), "ab");
    // A stray ">" turns the counting around: text inside later tags shows.
    EXPECT_EQ(GRUtility::textFromString("a > b <i>c</i> d", 100), "a i/i");
    // Character references are left undecoded here.
    EXPECT_EQ(GRUtility::textFromString("x &amp; y", 100), "x &amp; y");
}

TEST(GRUtilityText, RemovesPairStretchesWithoutSplittingCharacters)
{
    // Each stretch from an opening character to its matching closing one is dropped, nesting
    // included: "<b>" and "<<d>e>" go.
    EXPECT_EQ(GRUtility::stringByRemovePairCharacters("<>", "a<b>c<<d>e>f"), "acf");
    EXPECT_EQ(GRUtility::stringByRemovePairCharacters("<>", QString::fromUtf8("é>ü<x>ñ")), QString::fromUtf8("éx"));
    // Works on whole characters, so the text before the parenthesis stays intact.
    EXPECT_EQ(GRUtility::stringByRemovePairCharacters("()", QString::fromUtf8("日本(語)")), QString::fromUtf8("日本"));

    foundation::setAssertionHandler([](const char *, const char *, int) { throw std::logic_error("assert"); });
    // The pair must have two characters; a single one trips the assertion.
    EXPECT_THROW(GRUtility::stringByRemovePairCharacters("<", "x"), std::logic_error);
    foundation::setAssertionHandler({});
}

TEST(GRUtilityText, FiltersAdFramesInOrder)
{
    // The same ad frame written with a literal '~' and with %7E.
    const QString ad = "<p><iframe src=\"http://feedads.g.doubleclick.net/~a/xyz\"></iframe></p>";
    const QString escaped = "<p><iframe src=\"http://feedads.g.doubleclick.net/%7Ea/xyz\"></iframe></p>";
    EXPECT_EQ(GRUtility::filterAdsInHtml("one" + ad + "two" + ad + "three"), "onetwothree");
    EXPECT_EQ(GRUtility::filterAdsInHtml("a" + escaped + "b"), "ab");
    // Both forms go whichever comes first.
    EXPECT_EQ(GRUtility::filterAdsInHtml("1" + escaped + "2" + ad + "3" + escaped + "4"), "1234");
    EXPECT_EQ(GRUtility::filterAdsInHtml("1" + ad + "2" + escaped + "3" + ad + "4"), "1234");
    EXPECT_EQ(GRUtility::filterAdsInHtml("plain"), "plain");
    // A frame that never ends is kept, and the filter ends.
    const QString open = "x<p><iframe src=\"http://feedads.g.doubleclick.net/~a/q\">y";
    EXPECT_EQ(GRUtility::filterAdsInHtml(open), open);

    // A div holding a link to that feed host is dropped, with host and tag matched in any case,
    // while other divs stay.
    EXPECT_EQ(GRUtility::filterAdsOffeedburnerInHTML(
                  "<div>keep</div>text<DIV><a href=\"http://Feeds.FeedBurner.com/~ff/x\">x</a></DIV>"),
              "<div>keep</div>text");
    EXPECT_EQ(GRUtility::filterAdsOffeedburnerInHTML("<div>no flare</div>"), "<div>no flare</div>");
}

TEST(GRUtilityText, FindsLinksInText)
{
    EXPECT_EQ(GRUtility::getUrlsFromString("see www.abc"), QStringList{"www.abc"});
    // Surrounding punctuation, such as the parentheses and the final period, is not part of the
    // link.
    EXPECT_EQ(GRUtility::getUrlsFromString("word(http://x.com/a)."), QStringList{"http://x.com/a"});
    // Tabs, commas, newlines and semicolons end a link, and the scheme matches in any case.
    EXPECT_EQ(GRUtility::getUrlsFromString("A:http://a.com\tHTTPS://b.com,\nftp://c.org;http://www.d.com"),
              (QStringList{"http://a.com", "HTTPS://b.com", "ftp://c.org", "http://www.d.com"}));
    EXPECT_EQ(GRUtility::getUrlsFromString("\"<https://x.io/?q=1>\""), QStringList{"https://x.io/?q=1"});
    // An incomplete scheme or "ww." is not a link.
    EXPECT_TRUE(GRUtility::getUrlsFromString("no links, http:/ nor ww.x").isEmpty());
}

TEST(GRUtilityText, AddressesAndShortTexts)
{
    // A name without '@' gets a default domain appended; an address that has one, or an empty
    // string, comes back unchanged.
    EXPECT_EQ(GRUtility::emailAddressAddendsGoogle("jane"), "jane@gmail.com");
    EXPECT_EQ(GRUtility::emailAddressAddendsGoogle("jane@example.org"), "jane@example.org");
    EXPECT_EQ(GRUtility::emailAddressAddendsGoogle(""), "");
    // The message is followed by a grey signature block that links to the URL from
    // GRConfiguration.
    EXPECT_EQ(GRUtility::promotionEmailWithMessage("<p>Look</p>"),
              "<p>Look</p><br><div style=\"color:rgb(60%,60%,60%)\">Sent with <a href=\""
                  + GRConfiguration::applicationiTunesURL()
                  + "\" style=\"text-decoration:underline;color:rgb(60%,60%,60%)\">Quillfeed HD</a></div>");
    // Cuts the string to at most the given length.
    EXPECT_EQ(GRUtility::shrinkString("abcdef", 3), "abc");
    EXPECT_EQ(GRUtility::shrinkString("ab", 3), "ab");
    EXPECT_TRUE(GRUtility::isiTunesLink("http://itunes.apple.com/app/id1"));
    EXPECT_TRUE(GRUtility::isiTunesLink("http://phobos.example/WebObjects/MZStore.woa/wa/viewSoftware"));
    EXPECT_FALSE(GRUtility::isiTunesLink("http://example.com/"));
}

TEST(GRUtilityText, ValueForAttributeStaysInsideTheRange)
{
    const QString html = "<img SRC=\"a.jpg\"><img src=\"b.png\">";
    EXPECT_EQ(valueForAttribute(html, "src=\"", 0, html.size()), "a.jpg");
    // The attribute name matches in any case, as the uppercase SRC above shows, and starting at
    // index 6 skips past it to find b.png.
    EXPECT_EQ(valueForAttribute(html, "src=\"", 6, html.size()), "b.png");
    EXPECT_TRUE(valueForAttribute(html, "src=\"", 0, 12).isNull()); // the quote lies outside
    EXPECT_TRUE(valueForAttribute(html, "alt=\"", 0, html.size()).isNull());
    // Bounds outside the string are clamped to it.
    EXPECT_EQ(valueForAttribute(html, "src=\"", -10, 1000), "a.jpg");
}

TEST(GRUtilityText, DatesInUnicodePatterns)
{
    // Local time, so the formatted hour is not shifted by a time zone.
    const QDateTime date(QDate(2011, 3, 5), QTime(14, 7), Qt::LocalTime);
    EXPECT_EQ(GRUtility::stringWithDate(date, "yyyy-MM-dd HH:mm"), "2011-03-05 14:07");
    // Unicode patterns: 'a' is the AM/PM marker and quoted text is copied literally.
    EXPECT_EQ(GRUtility::stringWithDate(date, "M/d/yy 'at' h:mm a"), "3/5/11 at 2:07 PM");
    // EEEE gives the full weekday name, which the test expects to be day 6 in QLocale's
    // Monday-first numbering.
    EXPECT_EQ(GRUtility::stringWithDate(date, "EEEE"), QLocale().dayName(6));
}
