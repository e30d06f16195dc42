#pragma once

#include "platform/foundation/Timer.h"

#include <QString>

// The SDK's clock: one repeating timer on the main thread that posts "TallyHeartBeatNotification"
// at every tick. Made on first request and kept while the process lives.
class TallyHeartBeater {
public:
    static inline const QString HeartBeatNotification = QStringLiteral("TallyHeartBeatNotification");

    // The shared beater, started with the interval when it is made; a later call leaves it as it runs.
    static TallyHeartBeater *createAndStartInstance(double intervalSeconds);
    static TallyHeartBeater *instance();
    // Stops and drops the shared beater, so a test can start from nothing.
    static void destroyInstance();

    void start(double intervalSeconds);
    void heartBeat();

private:
    TallyHeartBeater() = default;

    foundation::Timer m_timer;
};
