/*
 * Keeps one process-wide beater behind a mutex: createAndStartInstance makes and starts it on the
 * first call, instance() only reads it, and destroyInstance drops it. start turns the interval
 * into a repeating timer whose every tick calls heartBeat, which posts the heartbeat notification
 * on the default center.
 */
#include "analytics/TallyHeartBeater.h"

#include "platform/foundation/NotificationCenter.h"

#include <QMutex>
#include <memory>

namespace {
QMutex s_mutex;
std::unique_ptr<TallyHeartBeater> s_instance;
constexpr std::chrono::milliseconds kShortestInterval{1};
} // namespace

TallyHeartBeater *TallyHeartBeater::createAndStartInstance(double intervalSeconds)
{
    QMutexLocker lock(&s_mutex);
    if (!s_instance) {
        s_instance.reset(new TallyHeartBeater);
        s_instance->start(intervalSeconds);
    }
    return s_instance.get();
}

TallyHeartBeater *TallyHeartBeater::instance()
{
    QMutexLocker lock(&s_mutex);
    return s_instance.get();
}

void TallyHeartBeater::destroyInstance()
{
    QMutexLocker lock(&s_mutex);
    s_instance.reset();
}

void TallyHeartBeater::start(double intervalSeconds)
{
    const auto interval = std::chrono::milliseconds(qint64(intervalSeconds * 1000));
    m_timer = foundation::Timer::repeating(std::max(interval, kShortestInterval), [this] { heartBeat(); });
}

void TallyHeartBeater::heartBeat()
{
    foundation::NotificationCenter::defaultCenter().post(HeartBeatNotification);
}
