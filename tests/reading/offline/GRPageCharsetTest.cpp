/*
 * Tests how GRPageCharset reads declared character sets from a Content-Type header and from meta
 * elements. It also tests how decodePage turns page bytes into text, choosing among the byte order
 * mark, the header, the meta element and a default. Both tests are tables, and each case prints
 * its input when it fails.
 */
#include "reading/offline/GRPageCharset.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// Encodes text in the named charset to build page bytes; an unknown name fails the current test
// through EXPECT but still returns the encoder's output.
QByteArray encoded(const char *charset, const QString &text)
{
    QStringEncoder encoder(charset);
    EXPECT_TRUE(encoder.isValid()) << charset;
    return encoder.encode(text);
}

TEST(GRPageCharset, DeclarationsAreFoundInTheHeaderAndInMetaElements)
{
    struct Case {
        QByteArray contentType;
        QByteArray page;
        QByteArray header;
        QByteArray meta;
    };
    // Header names match in any case, with spaces around "=" and quotes removed; "name=charset" is
    // no charset parameter, and an empty meta value or "charset=" in text gives nothing.
    const Case cases[] = {
        {"text/html; charset=ISO-8859-1", "", "ISO-8859-1", ""},
        {"text/html;charset=\"utf-8\"; format=flowed", "", "utf-8", ""},
        {"text/html; CHARSET = 'Shift_JIS' ", "", "Shift_JIS", ""},
        {"text/html", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">", "", "gb2312"},
        {"", "<HEAD><META CHARSET=\"Shift_JIS\"></HEAD>", "", "Shift_JIS"},
        {"", "<meta charset=\"\">", "", ""},
        {"", "<p>charset=big5 is not a declaration</p>", "", ""},
        {"text/html; name=charset", "<meta name=x><meta content='a' charset=euc-kr>", "", "euc-kr"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GRPageCharset::charsetFromContentType(c.contentType), c.header) << c.contentType.constData();
        EXPECT_EQ(GRPageCharset::charsetFromMeta(c.page), c.meta) << c.page.constData();
    }
}

TEST(GRPageCharset, PagesDecodeInTheirDeclaredCharacterSets)
{
    const QString chinese = QStringLiteral("中文新闻");
    const QString japanese = QStringLiteral("日本語の記事");
    const QByteArray gbMeta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">";
    struct Case {
        const char *name;
        QByteArray contentType;
        QByteArray page;
        QString text;
    };
    // A byte order mark overrides the header, an unknown header name falls back to the meta,
    // undeclared bytes decode as UTF-8, a meta claiming UTF-16 is read as UTF-8, and each invalid
    // byte becomes U+FFFD.
    const Case cases[] = {
        {"latin-1 header", "text/html; charset=ISO-8859-1", "caf\xe9", QStringLiteral("café")},
        {"gb2312 meta", "text/html", gbMeta + encoded("GB2312", chinese), QString::fromLatin1(gbMeta) + chinese},
        {"gb2312 header", "text/html; charset=GB2312", encoded("GB2312", chinese), chinese},
        {"shift_jis short meta", "", "<meta charset=\"Shift_JIS\">" + encoded("Shift_JIS", japanese),
         "<meta charset=\"Shift_JIS\">" + japanese},
        {"unknown header, meta", "text/html; charset=x-nonsense", gbMeta + encoded("GB2312", chinese),
         QString::fromLatin1(gbMeta) + chinese},
        {"byte order mark wins", "text/html; charset=ISO-8859-1", "\xEF\xBB\xBF" + QStringLiteral("é").toUtf8(), QStringLiteral("é")},
        {"nothing declared", "", QStringLiteral("naïve").toUtf8(), QStringLiteral("naïve")},
        {"bad bytes replaced", "text/html; charset=utf-8", "ok\xff\xfe end", QStringLiteral("ok\uFFFD\uFFFD end")},
        {"meta claims utf-16", "", "<meta charset=utf-16>" + QStringLiteral("é").toUtf8(), QStringLiteral("<meta charset=utf-16>é")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GRPageCharset::decodePage(c.page, c.contentType), c.text) << c.name;
}

} // namespace
