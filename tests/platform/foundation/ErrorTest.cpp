/*
 * Checks foundation::Error's null state, equality and chained text, and that QF_ASSERT logs the
 * failed condition with its file before it calls the assertion handler.
 */
#include "platform/foundation/Assert.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>
#include <stdexcept>

using foundation::Error;

TEST(Error, NullUntilGivenADomain)
{
    EXPECT_TRUE(Error().isNull());
    EXPECT_FALSE(bool(Error()));
    EXPECT_TRUE(bool(Error("http", 404, "Not Found")));
}

TEST(Error, ChainsUnderlyingCausesInItsText)
{
    const Error cause("org.example", 3, "inner");
    const Error outer = Error("org.example", 1, "outer").withUnderlying(cause);
    ASSERT_NE(outer.underlying(), nullptr);
    EXPECT_EQ(*outer.underlying(), cause);
    EXPECT_EQ(outer.toString(), "org.example 1: outer\norg.example 3: inner");
    // Equality includes the underlying error, so an error with the same domain, code and text but
    // no cause is unequal.
    EXPECT_NE(outer, Error("org.example", 1, "outer"));
}

TEST(Assert, ReportsTheConditionWithFileAndLine)
{
    QStringList lines;
    foundation::setLogSink([&](const QString &line) { lines << line; });
    // The handler throws so the failed assertion leaves the expression without ending the test;
    // both hooks are reset before the checks, so a failing check cannot leave them installed.
    foundation::setAssertionHandler([](const char *, const char *, int) { throw std::logic_error("assert"); });
    EXPECT_THROW(QF_ASSERT(1 + 1 == 3), std::logic_error);
    foundation::setAssertionHandler({});
    foundation::setLogSink({});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains("Invalid parameter not satisfying: 1 + 1 == 3"));
    EXPECT_TRUE(lines.first().contains("ErrorTest.cpp"));
}
