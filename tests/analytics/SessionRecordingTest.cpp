// What a session records and where each limit stops it: events and their parameters, the log of
// events, errors, page views and the user's facts, as they come out in the session record.
#include "analytics/AnalyticsTest.h"

#include "analytics/TallyAPI.h"
#include "analytics/session/TallyLimits.h"
#include "analytics/session/TallySession.h"
#include "platform/foundation/Error.h"

#include <stdexcept>

using namespace std::chrono_literals;
using namespace analyticstest;

namespace {

class SessionRecordingTest : public AnalyticsTest {
protected:
    // Every test in this fixture begins with a running session for Key, so session() is never null
    // at the start.
    SessionRecordingTest() { TallyAPI::startSession(Key); }

    static TallySession &session() { return *TallySession::currentSession(); }

    // Decodes the session's current archived data. On a decoding failure the test fails with the
    // reason, and a default DecodedSession is returned so that the checks can still run.
    static DecodedSession record()
    {
        QString failure;
        const auto decoded = decodeSessionRecord(session().data(), &failure);
        EXPECT_TRUE(decoded) << failure.toStdString();
        return decoded.value_or(DecodedSession());
    }

    // Keys are p00, p01 and so on. The two-digit padding keeps their sorted order the same as
    // their numeric order, so index 3 is p03.
    static QVariantMap parameters(int count)
    {
        QVariantMap map;
        for (int i = 0; i < count; ++i)
            map.insert(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), i);
        return map;
    }
};

TEST_F(SessionRecordingTest, AnEventWithMoreThanTenParametersIsRefusedWhole)
{
    // Ten parameters is the most allowed, and the log is still complete.
    session().recordEvent(QStringLiteral("ten"), parameters(10));
    EXPECT_TRUE(record().eventLogComplete);
    // Eleven parameters: the event is neither logged nor counted, and the log is marked
    // incomplete.
    session().recordEvent(QStringLiteral("eleven"), parameters(11));
    // An event with an empty name is dropped too, so `ten` is the only count.
    session().recordEvent(QString());

    const DecodedSession recorded = record();
    EXPECT_FALSE(recorded.eventLogComplete);
    ASSERT_EQ(recorded.events.size(), 1);
    EXPECT_EQ(recorded.events[0].parameters.size(), 10);
    // Parameter values are stored as text, so the integer 3 becomes "3".
    EXPECT_EQ(recorded.events[0].parameters[3], (QPair<QString, QString>{"p03", "3"}));
    EXPECT_EQ(recorded.eventCounts, (QList<QPair<QString, qint32>>{{"ten", 1}}));
}

TEST_F(SessionRecordingTest, ListAndMapParametersAreWrittenAsTheirDescriptions)
{
    // Nested values are written in property-list description style, with four-space indents, `(`
    // `)` around lists, and `key = value;` inside `{` `}`.
    session().recordEvent(QStringLiteral("shared"), QVariantMap{{"services", QVariantList{"Mail", "Twitter"}},
                                                                {"where", QVariantMap{{"pane", "reader"}}}});
    const DecodedSession recorded = record();
    ASSERT_EQ(recorded.events.size(), 1);
    EXPECT_EQ(recorded.events[0].parameters,
              (QList<QPair<QString, QString>>{{"services", "(\n    Mail,\n    Twitter\n)"},
                                              {"where", "{\n    pane = reader;\n}"}}));
}

TEST_F(SessionRecordingTest, AHundredNamesAreCountedAndNoMore)
{
    // Fills the count table to its limit of 100 distinct names.
    for (int i = 0; i < TallyLimits::MAX_EVENT_COUNTS; ++i)
        session().recordEvent(QStringLiteral("name %1").arg(i));
    EXPECT_TRUE(record().eventLogComplete);
    // A 101st distinct name gets no count entry and marks the log incomplete. A name already in
    // the table, like `name 7`, still counts up to 2.
    session().recordEvent(QStringLiteral("one name too many"));
    session().recordEvent(QStringLiteral("name 7"));

    const DecodedSession recorded = record();
    EXPECT_FALSE(recorded.eventLogComplete);
    EXPECT_EQ(recorded.eventCounts.size(), 100);
    EXPECT_EQ(session().events().eventCounts().value("name 7"), 2);
    // The log is limited separately from the counts. Of these 102 calls, 101 end up in the log.
    EXPECT_EQ(recorded.events.size(), 101);
}

TEST(EventLogTest, TheLogStopsAtAThousandWhileCountingGoesOn)
{
    TallyEventLog log;
    // One more than the log limit: 1 001 calls leave 1 000 entries in the log, while the count
    // goes on to 1 001.
    for (int i = 0; i < TallyLimits::MAX_EVENT_LOG_COUNT + 1; ++i)
        log.recordEvent(QStringLiteral("tick"), std::nullopt, false);
    EXPECT_EQ(log.eventLog().size(), 1000);
    EXPECT_EQ(log.eventCounts().value("tick"), 1001);
    EXPECT_FALSE(log.eventLogComplete());
}

TEST_F(SessionRecordingTest, WithLoggingOffEventsAreOnlyCounted)
{
    TallyAPI::setEventLoggingEnabled(false);
    TallyAPI::logEvent(QStringLiteral("quiet"), QVariantMap{{"a", 1}});
    const DecodedSession recorded = record();
    EXPECT_TRUE(recorded.events.isEmpty());
    EXPECT_EQ(recorded.eventCounts, (QList<QPair<QString, qint32>>{{"quiet", 1}}));
    // An event kept out of the log marks it incomplete even though nothing was refused.
    EXPECT_FALSE(recorded.eventLogComplete);
}

TEST_F(SessionRecordingTest, TimedEventsEndByNameOrWithTheSession)
{
    clock.advance(1s);
    // Four events are logged 1 s into the session: two timed `reading` events, a timed `other` and
    // an untimed `plain`.
    TallyAPI::logEvent(QStringLiteral("reading"), true);
    TallyAPI::logEvent(QStringLiteral("reading"), QVariantMap{{"feed", "a"}}, true);
    TallyAPI::logEvent(QStringLiteral("other"), true);
    TallyAPI::logEvent(QStringLiteral("plain"));
    clock.advance(1500ms);
    // Ends both open `reading` events at 1 500 ms. The end call's parameters replace those given
    // at the start, so the second event loses feed=a.
    TallyAPI::endTimedEvent(QStringLiteral("reading"), QVariantMap{{"pages", 3}});
    // Ending `plain`, which was never timed, leaves its duration at 0.
    TallyAPI::endTimedEvent(QStringLiteral("plain"), std::nullopt);

    DecodedSession recorded = record();
    ASSERT_EQ(recorded.events.size(), 4);
    for (int i : {0, 1}) {
        EXPECT_EQ(recorded.events[i].startOffset, 1000);
        EXPECT_EQ(recorded.events[i].duration, 1500);
        EXPECT_EQ(recorded.events[i].parameters, (Pairs{{"pages", "3"}}));
    }
    EXPECT_EQ(recorded.events[2].duration, 0) << "still open";
    EXPECT_EQ(recorded.events[3].duration, 0) << "not timed";

    // A pause ends the open event; a later pause moves that end, not the caller's.
    clock.advance(1s);
    resignActive();
    clock.advance(2s);
    becomeActive();
    clock.advance(4s);
    resignActive();
    recorded = record();
    // `other` started at 1 000 ms. The first pause, at 3 500 ms, gave it 2 500. The second pause
    // moved its end on by the 2 s paused and the 4 s active, 8 500 in all.
    EXPECT_EQ(recorded.events[2].duration, 2500 + 2000 + 4000);
    EXPECT_EQ(recorded.events[0].duration, 1500);
}

TEST_F(SessionRecordingTest, OffsetsOfALongSessionAreWrittenWhole)
{
    clock.advance(std::chrono::hours(24 * 30));
    session().recordEvent(QStringLiteral("a month later"), std::nullopt, true);
    clock.advance(std::chrono::hours(24 * 30));
    session().endTimedEvent(QStringLiteral("a month later"));
    const DecodedSession recorded = record();
    ASSERT_EQ(recorded.events.size(), 1);
    // Thirty days is 2 592 000 000 ms, which is above the signed 32-bit range. Offset and duration
    // must keep every digit.
    EXPECT_EQ(recorded.events[0].startOffset, 2'592'000'000);
    EXPECT_EQ(recorded.events[0].duration, 2'592'000'000);
}

TEST_F(SessionRecordingTest, EveryErrorIsCountedAndTheFirstTenKept)
{
    const std::runtime_error failure("disk full");
    // Twelve errors. Only the first has an exception, written as its type and message; the others
    // get `nil`.
    for (int i = 0; i < 12; ++i)
        TallyAPI::logError(QStringLiteral("e%1").arg(i), QStringLiteral("message"), i == 0 ? &failure : nullptr);
    TallyAPI::logError(QStringLiteral("net"), QStringLiteral("lost"),
                       foundation::Error("http", 500, "Server error", {{"NSLocalizedFailureReason", "down"}}));
    const DecodedSession recorded = record();
    EXPECT_EQ(recorded.totalErrors, 13);
    ASSERT_EQ(recorded.errors.size(), 10);
    EXPECT_EQ(recorded.errors[0].exception, "std::runtime_error: disk full");
    EXPECT_EQ(recorded.errors[1].exception, "nil");
    EXPECT_EQ(recorded.errors[9].errorId, "e9");
    EXPECT_EQ(recorded.errors[0].time, nowMillis());
    // An error's text is its description, `: `, then its failure reason.
    EXPECT_EQ(TallyErrorLog::errorText(foundation::Error("http", 500, "Server error", {{"NSLocalizedFailureReason", "down"}})),
              "Server error: down");
}

TEST_F(SessionRecordingTest, PageViewsLessThanAThirdOfASecondApartCountOnce)
{
    struct Case {
        QList<int> callsAtMillis;
        qint32 counted;
    };
    // A view counts only when it is more than 300 ms after the last counted view. 0, 200, 400
    // counts 0 and 400, because 200 is measured from 0 and 400 is 400 ms after 0. 0, 300 counts
    // once, and 0, 301 counts twice.
    const QList<Case> cases{{{0, 200, 400}, 2}, {{0, 300}, 1}, {{0, 301}, 2}};
    for (const Case &test : cases) {
        // Each case gets a fresh session, an hour later, so no earlier view is within reach.
        TallyAPI::reset();
        clock.advance(1h);
        TallyAPI::startSession(Key);
        qint64 at = 0;
        for (const int call : test.callsAtMillis) {
            // The times are absolute from the start of the case, so the clock moves by the
            // difference from the previous call.
            clock.advance(std::chrono::milliseconds(call - at));
            at = call;
            TallyAPI::countPageView();
        }
        EXPECT_EQ(record().pageViewCount, test.counted) << test.callsAtMillis.size() << " calls";
    }
}

TEST_F(SessionRecordingTest, UserFactsWithinTheirRanges)
{
    // A second manual clock for this scope. setAge works from its date, so the birth year is its
    // year less the age.
    const testsupport::ManualClock in2011(QDateTime(QDate(2011, 6, 15), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(record().agePresent, false);
    // Without a gender the record holds -1, and without a user id it holds the empty string.
    EXPECT_EQ(record().gender, -1);
    EXPECT_EQ(record().userID, "");

    // 0 and 151 are both refused and leave no birth date.
    for (const int outside : {0, 151})
        TallyAPI::setAge(outside);
    EXPECT_FALSE(session().birthDate().isValid());
    TallyAPI::setAge(30);
    EXPECT_EQ(session().birthDate(), QDateTime(QDate(1981, 1, 1), QTime(0, 0), Qt::LocalTime));
    TallyAPI::setAge(151);
    EXPECT_EQ(session().birthDate().date().year(), 1981) << "an age outside the range leaves the earlier one";

    // Only lower-case m and f are recognised. Anything else, including M and the empty string,
    // resets the gender to -1.
    const QList<QPair<QString, qint32>> genders{{"m", 1}, {"f", 0}, {"M", -1}, {"x", -1}, {QString(), -1}};
    for (const auto &[text, gender] : genders) {
        TallyAPI::setGender(text);
        EXPECT_EQ(record().gender, gender) << text.toStdString();
    }
}

} // namespace
