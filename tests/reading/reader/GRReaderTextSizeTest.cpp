// The text-size arithmetic: one point per step within 15 to 50, out-of-range sizes clamped first,
// factors that multiply step after step and return to one.
#include "reading/reader/GRReaderTextSize.h"

#include <gtest/gtest.h>

namespace {

// One case of the table: the stored size, the direction, whether step reports a change, and the
// size afterwards.
struct Step {
    int stored;
    bool larger;
    bool changes;
    int after;
};

TEST(GRReaderTextSize, StepsStayWithinTheBoundsAndClampFirst)
{
    // Out-of-range sizes are clamped before stepping: 60 smaller clamps to 50 then gives 49, and
    // 10 larger clamps to 15 then gives 16. At the bounds, 50 larger and 15 smaller report no
    // change. So does 60 larger, even though the clamp lowers it to 50.
    const Step steps[] = {
        {17, true, true, 18}, {17, false, true, 16}, {50, true, false, 50}, {15, false, false, 15},
        {60, true, false, 50}, {60, false, true, 49}, {10, false, false, 15}, {10, true, true, 16},
        {14, true, true, 16},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(testing::Message() << s.stored << (s.larger ? " larger" : " smaller"));
        GRReaderTextSize size;
        int fontSize = s.stored;
        EXPECT_EQ(size.step(s.larger, fontSize), s.changes);
        EXPECT_EQ(fontSize, s.after);
        // A step that reports no change leaves the body factor at 1.
        if (!s.changes) {
            EXPECT_EQ(size.body(), 1.0f);
        }
    }
}

TEST(GRReaderTextSize, FactorsFollowEachPartsSizeAndMultiply)
{
    GRReaderTextSize size;
    int fontSize = 17;
    ASSERT_TRUE(size.step(true, fontSize));
    // Each part's factor is its new size over its old one, times the same 0.99481: body 18/17,
    // title 25/24, source 14/13.
    EXPECT_NEAR(size.body(), 18.0 / 17 * 0.99481, 1e-5);
    EXPECT_NEAR(size.title(), 25.0 / 24 * 0.99481, 1e-5);
    EXPECT_NEAR(size.source(), 14.0 / 13 * 0.99481, 1e-5);
    EXPECT_TRUE(size.scripts().at(0).contains("105.33")) << qPrintable(size.scripts().at(0));

    const float once = size.body();
    ASSERT_TRUE(size.step(true, fontSize));
    EXPECT_EQ(fontSize, 19);
    // Factors compound: the second step multiplies the first by 19/18 again.
    EXPECT_NEAR(size.body(), once * 19.0 / 18 * 0.99481, 1e-5);

    size.reset();
    EXPECT_EQ(size.body(), 1.0f);
    EXPECT_EQ(size.title(), 1.0f);
    EXPECT_EQ(size.source(), 1.0f);
}

TEST(GRReaderTextSize, TheFamilyEntersTheScriptAsAString)
{
    // The family holds a quote, a double quote, a backslash, a newline and a closing script tag.
    const QString script = GRReaderTextSize::fontFamilyScript("Times'\"\\\n</script>");
    // The name is written as a JSON string inside an array and read back at index 0. Its double
    // quote, backslash and newline arrive escaped, so the name is read as one string and cannot
    // end the statement.
    EXPECT_EQ(script, "document.body.style.fontFamily=[\"Times'\\\"\\\\\\n</script>\"][0];");
}

} // namespace
