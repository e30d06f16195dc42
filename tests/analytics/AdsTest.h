#pragma once

#include "analytics/AdCatalog.h"
#include "analytics/AnalyticsTest.h"
#include "analytics/adshelf/TallyAdDelegate.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QUrl>

class TallyAdImpression;

namespace analyticstest {

// Whether two drawn colours are the same but for smoothing.
bool near(QColor a, QColor b);
// The ad states an impression went through, in order.
QList<qint32> statesOf(const TallyAdImpression &impression);

// Writes down what the ad side tells its delegate, and whether it was told on the main thread.
class RecordingAdDelegate : public TallyAdDelegate {
public:
    void dataAvailable() override { note(QStringLiteral("available")); }
    void dataUnavailable() override { note(QStringLiteral("unavailable")); }
    void canvasWillDisplay(const QString &hook) override { note(QStringLiteral("display ") + hook); }
    void canvasWillClose() override { note(QStringLiteral("close")); }

    QStringList heard;
    bool offMainThread = false;

private:
    void note(const QString &what);
};

// A running session with ads switched on, as no part of the application ever has it, and the ad
// host's addresses on the fake service.
class AdsTest : public AnalyticsTest {
protected:
    void SetUp() override;
    // Closes a canvas left open and stops recording opened addresses.
    void TearDown() override;

    // The ad host's referral address redirects once to a store page; what the system is asked to
    // open is recorded in `opened` instead.
    void serveStore();

    // The current parser reads the response on another thread, as a start send that asked for
    // ads does, and has taken it over once this returns.
    ::testing::AssertionResult serveAds(const QByteArray &response);

    RecordingAdDelegate adDelegate;
    QList<QUrl> opened;
};

} // namespace analyticstest
