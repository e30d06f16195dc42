/*
 * Checks GRUtility's percent-encoding and decoding helpers, the image-suffix check and MD5 hashing
 * against fixed pairs of inputs and expected outputs.
 */
#include "core/GRUtility.h"

#include <gtest/gtest.h>

TEST(GRUtilityEscaping, UrlEncodeEscapesPunctuationAndUtf8InUpperCaseHex)
{
    // Everything but letters, digits and a few marks such as '~' is escaped, '.' included, in
    // uppercase hex.
    EXPECT_EQ(GRUtility::urlEncode("a.b&c"), "a%2Eb%26c");
    EXPECT_EQ(GRUtility::urlEncode("feed/http://x.com/?a=1 b"),
              "feed%2Fhttp%3A%2F%2Fx%2Ecom%2F%3Fa%3D1%20b");
    EXPECT_EQ(GRUtility::urlEncode("~Az09"), "~Az09");
    // Non-ASCII characters are escaped byte by byte from their UTF-8 form, so é becomes two
    // escapes.
    EXPECT_EQ(GRUtility::urlEncode("é#%[]"), "%C3%A9%23%25%5B%5D");
    EXPECT_EQ(GRUtility::urlEncode(QString::fromUtf8("\xF0\x9F\x98\x80")), "%F0%9F%98%80");
    // The second argument lists characters to leave unescaped, here '/' and '%'.
    EXPECT_EQ(GRUtility::urlEncode("a/b.c%d", "/%"), "a/b%2Ec%d");
    // A null string stays null instead of becoming empty.
    EXPECT_TRUE(GRUtility::urlEncode(QString()).isNull());
}

TEST(GRUtilityEscaping, WebParamEncodeKeepsUrlPunctuationButNotSeparators)
{
    EXPECT_EQ(GRUtility::webParamEncode("a/b:c?d=e"), "a/b:c?d=e");
    EXPECT_EQ(GRUtility::webParamEncode("a&b,c d+e"), "a%26b%2Cc%20d%2Be");
    // A fullwidth comma is escaped as its three UTF-8 bytes.
    EXPECT_EQ(GRUtility::webParamEncode(QString(QChar(0xFF0C))), "%EF%BC%8C");
}

TEST(GRUtilityEscaping, UrlDecodeKeepsPunctuationEscapes)
{
    EXPECT_EQ(GRUtility::urlDecode("a%20b%26c"), "a b%26c");
    EXPECT_EQ(GRUtility::urlDecode("%C3%A9t%c3%a9"), QString::fromUtf8("été"));
    // Escapes of '/' and '=' stay encoded in either hex case, so decoding does not add separators.
    EXPECT_EQ(GRUtility::urlDecode("%2f%2F%3d"), "%2f%2F%3d");
    // Malformed escapes stay as written.
    EXPECT_EQ(GRUtility::urlDecode("100%"), "100%");
    // Neither an invalid hex pair nor a cut-off escape is decoded.
    EXPECT_EQ(GRUtility::urlDecode("%zz%4"), "%zz%4");
}

TEST(GRUtilityEscaping, UrlEncodeUrlEscapesOnlyTheQuery)
{
    EXPECT_EQ(GRUtility::urlEncodeURL("http://x.com/a b"), "http://x.com/a b");
    EXPECT_EQ(GRUtility::urlEncodeURL("http://x.com/p?q=a b&r=%41?"),
              "http://x.com/p?q%3Da%20b%26r%3D%41%3F");
    EXPECT_EQ(GRUtility::urlEncodeURL("http://x.com/i?size=big.JPG"), "http://x.com/i?size=big.JPG");
}

TEST(GRUtilityEscaping, HasImageSuffixLooksAfterTheLastDot)
{
    EXPECT_TRUE(GRUtility::hasImageSuffix("http://x.com/a.JPEG"));
    EXPECT_TRUE(GRUtility::hasImageSuffix("a.xbm"));
    // The text after the last dot is "jpg?w=10", which is not an image suffix.
    EXPECT_FALSE(GRUtility::hasImageSuffix("http://x.com/a.jpg?w=10"));
    EXPECT_FALSE(GRUtility::hasImageSuffix("noextension"));
    EXPECT_FALSE(GRUtility::hasImageSuffix("a.html"));
}

TEST(GRUtilityHash, Md5IsUpperCaseHexOfUtf8)
{
    EXPECT_EQ(GRUtility::md5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(GRUtility::md5("The quick brown fox jumps over the lazy dog"),
              "9E107D9D372BB6826BD81D3542A419D6");
    // Hashing works on UTF-8 bytes, so both ways of building é give the same hash.
    EXPECT_EQ(GRUtility::md5(QString::fromUtf8("é")), GRUtility::md5(QString(QChar(0xE9))));
}
