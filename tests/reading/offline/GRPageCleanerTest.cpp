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
        {"<script>never closed<p>text</p>", "<script>never closed<p>text</p>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GRPageCleaner::withoutInertElements(c.page), QString(c.cleaned)) << c.page;
}

} // namespace
