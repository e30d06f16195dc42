// The SDK's small helpers: the heartbeat's one rhythm, the canvas geometry, the number reader
// and the catch-all.
#include "analytics/TallyHeartBeater.h"
#include "analytics/TallyUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/ManualClock.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// The first call fixes the interval at 1 s. The 0.25 s request returns the same instance without
// changing it, so 2.5 s gives 2 beats (at 1 s and 2 s) rather than 10.
TEST(HeartBeaterTest, ALaterRequestKeepsTheFirstRhythm)
{
    testsupport::ManualClock clock;
    int beats = 0;
    // Beats are counted through the default notification centre. The observer is removed and the
    // singleton destroyed at the end so neither carries over into other tests.
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        TallyHeartBeater::HeartBeatNotification, nullptr, [&beats](const auto &) { ++beats; });
    TallyHeartBeater *first = TallyHeartBeater::createAndStartInstance(1.0);
    EXPECT_EQ(TallyHeartBeater::createAndStartInstance(0.25), first);
    EXPECT_EQ(TallyHeartBeater::instance(), first);
    clock.advance(2500ms);
    EXPECT_EQ(beats, 2);
    TallyHeartBeater::destroyInstance();
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(TallyUtilTest, TheCanvasIsLandscapeOnlyForTheLandscapeNames)
{
    // The landscape names match regardless of case. A null QString gives landscape, but an empty
    // string gives portrait, so the two must not be treated alike.
    const QList<QPair<QString, QRect>> cases{{"landscapeLeft", QRect(0, 0, 480, 320)},
                                             {"LANDSCAPELEFT", QRect(0, 0, 480, 320)},
                                             {"landscaperight", QRect(0, 0, 480, 320)},
                                             {QString(), QRect(0, 0, 480, 320)},
                                             {"portrait", QRect(0, 0, 320, 480)},
                                             {"", QRect(0, 0, 320, 480)}};
    for (const auto &[orientation, bounds] : cases)
        EXPECT_EQ(TallyUtil::screenBounds(orientation), bounds) << orientation.toStdString();
}

TEST(TallyUtilTest, NumbersAreReadTheSameInEveryLocale)
{
    const QLocale before;
    // German writes decimals with a comma. The expectations show convertStrToNum ignores the
    // default locale: "12" becomes a qlonglong, "2.5" a double, and "2,5" is rejected.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(TallyUtil::convertStrToNum("12"), QVariant(qlonglong(12)));
    EXPECT_EQ(TallyUtil::convertStrToNum("2.5"), QVariant(2.5));
    EXPECT_FALSE(TallyUtil::convertStrToNum("2,5").isValid());
    EXPECT_FALSE(TallyUtil::convertStrToNum("twelve").isValid());
    // Restores the default locale, which is process-wide and would otherwise leak into later
    // tests.
    QLocale::setDefault(before);
}

TEST(TallyUtilTest, AGuardedOperationEndsQuietlyWithItsDefault)
{
    // guarded catches what the callable throws and returns a default-constructed value of its
    // return type, here 0 for int. A thrown int is swallowed as well as a std::exception.
    EXPECT_EQ(TallyUtil::guarded([]() -> int { throw std::runtime_error("inside"); }), 0);
    EXPECT_EQ(TallyUtil::guarded([] { return QString("fine"); }), "fine");
    bool ran = false;
    TallyUtil::guarded([&] {
        ran = true;
        throw 42;
    });
    EXPECT_TRUE(ran);
}

} // namespace
