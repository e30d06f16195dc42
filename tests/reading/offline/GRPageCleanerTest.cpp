#include "reading/offline/GRPageCleaner.h"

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

TEST(GRPageCleaner, AHostilePageOfUnclosedScriptsIsCleaned)
{
    QString page = QStringLiteral("<html><body><p>The only paragraph.</p>");
    for (int i = 0; i < 16000; ++i)
        page += QStringLiteral("<script type=\"text/javascript\">var n = %1;<p>hidden</p>").arg(i);
    EXPECT_EQ(GRPageCleaner::withoutInertElements(page), QStringLiteral("<html><body><p>The only paragraph.</p>"));
}

TEST(GRPageCleaner, APageNotCleanedInTimeGivesNothing)
{
    EXPECT_EQ(GRPageCleaner::withoutInertElements(QStringLiteral("<p>a</p><script>b</script>"), QDeadlineTimer(0)),
              std::nullopt);
}

} // namespace
