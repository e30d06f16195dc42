/*
 * Checks the JSONValue and JSONRepresentation helpers: on success they return the value without
 * logging, and on failure they return an invalid or null result and log one line holding the whole
 * error trace. The fixture captures log lines through a sink set for each test.
 */
#include "json/JSONRepresentation.h"
#include "json/JSONValue.h"
#include "platform/foundation/Log.h"

#include <QVariantList>
#include <gtest/gtest.h>

class JsonConveniences : public ::testing::Test {
protected:
    void SetUp() override
    {
        foundation::setLogSink([this](const QString &line) { lines << line; });
    }
    // Resetting the sink stops later log lines reaching this list once the fixture is destroyed.
    void TearDown() override { foundation::setLogSink({}); }
    QStringList lines;
};

TEST_F(JsonConveniences, ReturnValuesSilently)
{
    // Integers parse as qint64.
    EXPECT_EQ(JSONValue(QStringLiteral("[1]")), QVariant(QVariantList{qint64(1)}));
    EXPECT_EQ(JSONValue(QByteArray("[true]")), QVariant(QVariantList{true}));
    EXPECT_EQ(JSONRepresentation(QVariantList{1, "a"}), R"([1,"a"])");
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(JsonConveniences, LogTheWholeTraceOnFailure)
{
    EXPECT_FALSE(JSONValue(QStringLiteral("[1,]")).isValid());
    EXPECT_TRUE(JSONRepresentation(QStringLiteral("bare")).isNull());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("-JSONValue failed. Error trace is: ("));
    EXPECT_TRUE(lines[0].contains("org.vendrake.JSON.ErrorDomain 9: Trailing comma disallowed in array"));
    EXPECT_TRUE(lines[1].startsWith("-JSONRepresentation failed. Error trace is: ("));
    // Only the code and message are checked here, not the domain before them.
    EXPECT_TRUE(lines[1].contains("4: Not valid type for JSON"));
}
