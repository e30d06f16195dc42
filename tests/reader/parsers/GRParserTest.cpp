/*
 * Tests the base parser's report rules through GRXMLObjectParser and ReportingParser. A cancel
 * made before parse still lets begin and the objects through but withholds the end, and reports
 * with no delegate are dropped. The tests also check that reports made off the main thread trip
 * assertions, and that a finished parser refuses a second parse. Tests that free the parser wait
 * on a weak_ptr until the parse thread and its queued reports let go of it.
 */
#include "reader/parsers/ParserRecorder.h"
#include "platform/foundation/Assert.h"
#include "reader/parsers/GRXMLObjectParser.h"

#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

// Lets a test make the reports a parse thread would make, from any thread.
class ReportingParser : public GRParser {
public:
    using GRParser::parseBegan;
    using GRParser::parseEnded;
    using GRParser::parseError;
};

// A root object with a tags list of two objects, which gives two item reports.
const QByteArray kTwoTags = "<object><list name=\"tags\"><object><string name=\"id\">a</string></object>"
                            "<object><string name=\"id\">b</string></object></list></object>";

} // namespace

TEST(GRParser, ACanceledParseReportsBeginAndObjectsButNoEnd)
{
    ParserRecorder recorder;
    std::weak_ptr<GRParser> watched;
    {
        auto parser = std::make_shared<GRXMLObjectParser>();
        watched = parser;
        recorder.expectedParser = parser.get();
        parser->setDelegate(&recorder);
        // cancel comes before parse, yet begin and both items still arrive; only the end is
        // withheld.
        parser->cancel();
        parser->parse(kTwoTags);
    }
    // The parse thread and its queued reports keep the parser alive until the last has run.
    ASSERT_TRUE(QTest::qWaitFor([&watched] { return watched.expired(); }, 20000));
    EXPECT_EQ(recorder.events, QStringList({"begin", "item", "item"}));
}

TEST(GRParser, ReportsWithoutADelegateAreDropped)
{
    std::weak_ptr<GRParser> watched;
    {
        auto parser = std::make_shared<GRXMLObjectParser>();
        watched = parser;
        // With no delegate set, the test passes once the parser is freed after its reports were
        // dropped.
        parser->parse(kTwoTags);
    }
    ASSERT_TRUE(QTest::qWaitFor([&watched] { return watched.expired(); }, 20000));
}

TEST(GRParser, EndAndErrorReportsFromAnotherThreadAreProgrammingErrors)
{
    QStringList failures;
    // The handler throws so that a failed check stops the report there. The loop catches each
    // throw and goes on to the next report.
    foundation::setAssertionHandler([&failures](const char *condition, const char *, int) {
        failures.append(QString::fromUtf8(condition));
        throw std::runtime_error("assertion");
    });
    ReportingParser parser;
    // Makes all three reports on a thread that is not the main thread.
    std::thread([&parser] {
        for (const auto &report : std::initializer_list<std::function<void()>>{
                 [&] { parser.parseBegan(); }, [&] { parser.parseEnded({}); },
                 [&] { parser.parseError(foundation::Error("Parse Error", 100)); }}) {
            try {
                report();
            } catch (const std::runtime_error &) {
            }
        }
    }).join();
    foundation::setAssertionHandler({});

    // All three reports fail, parseBegan included, and begin and end name themselves differently
    // from the error report.
    ASSERT_EQ(failures.size(), 3);
    EXPECT_TRUE(failures[0].startsWith("parseBegan at line "));
    EXPECT_TRUE(failures[1].startsWith("parseEnded at line "));
    EXPECT_TRUE(failures[2].endsWith(" called on secondary thread"));
}

TEST(GRParser, AParserParsesOneReplyOnly)
{
    ParserRecorder recorder;
    auto parser = std::make_shared<GRXMLObjectParser>();
    ASSERT_TRUE(recorder.parseToTheEnd(parser, kTwoTags));

    bool refused = false;
    foundation::setAssertionHandler([&refused](const char *, const char *, int) {
        refused = true;
        throw std::runtime_error("assertion");
    });
    // A second parse on a finished parser trips an assertion, which the handler turns into the
    // thrown exception.
    EXPECT_THROW(parser->parse(kTwoTags), std::runtime_error);
    foundation::setAssertionHandler({});
    EXPECT_TRUE(refused);
}
