#include "reading/offline/GRPageCleaner.h"

#include "platform/foundation/Clock.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(GRPageCleaner, ScriptsFramesAndStylesGoTheTextStays)
{
    struct Case {
        const char *page;
        const char *cleaned;
    };
    const Case cases[] = {
        {"<p>a</p><script>var s = '<p>not text</p>';</script><p>b</p>", "<p>a</p><p>b</p>"},
        {"<SCRIPT type=\"x\">one</SCRIPT ><p>b</p><script src=x></script>", "<p>b</p>"},
        {"<style>p{color:red}</style><iframe src=\"ad\"><p>fallback</p></iframe>x", "x"},
        {"<object data=a><embed src=b></object><frame src=c><link rel=stylesheet href=d>y", "y"},
        {"<noscript><img src=\"photo.jpg\"></noscript>", "<noscript><img src=\"photo.jpg\"></noscript>"},
        {"<p>scripted</p><scriptless>kept</scriptless>", "<p>scripted</p><scriptless>kept</scriptless>"},
        // The first end tag of the same name ends the element, whatever comes between.
        {"<script>a</style></scripts></script >b<style>c</STYLE\n>d", "bd"},
        // As the HTML parser reads it, an element that never closes runs to the end of the page.
        {"<p>text</p><script>never closed<p>more</p><script>x</script>", "<p>text</p>"},
        {"<p>a</p><iframe src=x><p>b</p></ifram>", "<p>a</p>"},
        // Without the opening tag's ">" there is no element, only text.
        {"<p>a</p><script src=x", "<p>a</p><script src=x"},
        {"<link rel=x <p>b</p>", "b</p>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GRPageCleaner::withoutInertElements(QString(c.page)), QString(c.cleaned)) << c.page;
}

// Checks each page of the table: what is cleaned of it.
void expectCleaned(std::initializer_list<std::pair<const char16_t *, const char16_t *>> cases)
{
    for (const auto &[page, cleaned] : cases)
        EXPECT_EQ(GRPageCleaner::withoutInertElements(QString::fromUtf16(page)), QString::fromUtf16(cleaned))
            << QString::fromUtf16(page).toStdString();
}

TEST(GRPageCleaner, ATagNameRunsUntilWhitespaceASlashOrTheEndOfTheTag)
{
    expectCleaned({
        // Custom elements and other names that only begin like a script or a style are kept.
        {u"<script-loader src=x>kept</script-loader><style-guide>g</style-guide>",
         u"<script-loader src=x>kept</script-loader><style-guide>g</style-guide>"},
        {u"<script.js>a</script.js><link:x>b", u"<script.js>a</script.js><link:x>b"},
        // Names compare in ASCII alone: a long s is no "s".
        {u"<\u017Fcript>a</\u017Fcript>", u"<\u017Fcript>a</\u017Fcript>"},
        {u"<script/>a</script>b<link/>c<style\tmedia=x>d</style>e", u"bce"},
    });
}

TEST(GRPageCleaner, CommentsAttributeValuesAndTextHoldNoTags)
{
    expectCleaned({
        {u"<p>a</p><!-- <script> --><p>b</p>", u"<p>a</p><!-- <script> --><p>b</p>"},
        // The short comments end at once; the longer ones at "-->" or "--!>".
        {u"<!--><script>x</script>a<!---><script>y</script>b", u"<!-->a<!--->b"},
        {u"<!-- <style> --!><style>x</style>a<!-- -- > -- -->b", u"<!-- <style> --!>a<!-- -- > -- -->b"},
        // A comment that never closes takes the rest of the page as text.
        {u"<p>a</p><!-- <script>x</script>", u"<p>a</p><!-- <script>x</script>"},
        // Doctypes, processing instructions and other bogus comments end at the first ">".
        {u"<!DOCTYPE html><?php <script> ?>x</script><! <style>>y",
         u"<!DOCTYPE html><?php <script> ?>x</script><! <style>>y"},
        {u"</ script>a<script>b</script>c", u"</ script>ac"},
        // A quoted attribute value may hold ">" and "<".
        {u"<a title=\"<script>\" href='>'>t</a><img alt = \">\"><script>x</script>y",
         u"<a title=\"<script>\" href='>'>t</a><img alt = \">\">y"},
        // A title's and a text area's text is text.
        {u"<title>On <script> tags</title><textarea><style></textarea><script>x</script>y",
         u"<title>On <script> tags</title><textarea><style></textarea>y"},
        {u"<plaintext><script>x</script>", u"<plaintext><script>x</script>"},
    });
}

TEST(GRPageCleaner, AnEndTagWithAttributesOrSpacesClosesItsElement)
{
    expectCleaned({
        {u"<script>a</script foo>b<style>c</style >d<style>e</style/>f<script>g</script\n\tx=1>h", u"bdfh"},
        // The end tag's own quoted values may hold ">".
        {u"<script>a</script x=\">\">b", u"b"},
        // Only the element's own name followed by the end of the name closes it.
        {u"<script>a</scripts></script-x></scrip>b</script>c", u"c"},
        // A script that writes a script inside "<!--" holds that script's end tag.
        {u"<script><!-- document.write('<script src=a></script>'); --></script>b", u"b"},
        {u"<script><!--</script>a<script>b<!-->c</script>d", u"ad"},
        {u"<script><!--<script></script>-->a</script>b", u"b"},
        // Elements whose content is markup close at their own end tag, not at one in a comment, a
        // script or an inner element of the same name.
        {u"<object><!-- </object> --><script></object></script></object>a", u"a"},
        {u"<template><template></template>x</template>a<object><object></object>", u"a"},
    });
}

TEST(GRPageCleaner, AHostilePageOfUnclosedScriptsIsCleaned)
{
    QString page = QStringLiteral("<html><body><p>The only paragraph.</p>");
    for (int i = 0; i < 16000; ++i)
        page += QStringLiteral("<script type=\"text/javascript\">var n = %1;<p>hidden</p>").arg(i);
    EXPECT_EQ(GRPageCleaner::withoutInertElements(page), QStringLiteral("<html><body><p>The only paragraph.</p>"));
}

TEST(GRPageCleaner, APageNotCleanedInTimeGivesNothing)
{
    EXPECT_EQ(GRPageCleaner::withoutInertElements(QStringLiteral("<p>a</p><script>b</script>"),
                                                  foundation::Clock::current().now()),
              std::nullopt);
}

} // namespace
