/*
 * Times main-thread event deliveries for the benchmarks. Only the outermost delivery is timed, so
 * nested dispatches count inside it. Durations from one clock, started at construction, are
 * grouped by event type and receiver class, alongside a running count, total and longest.
 * takeDispatches and takeKinds each hand back what gathered since their last call and reset it.
 */
#include "TimedApplication.h"

#include <QEvent>
#include <QMetaEnum>
#include <QThread>
#include <algorithm>
#include <utility>

namespace {

QString describe(int type, const char *className)
{
    const char *typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return QStringLiteral("%1 to %2").arg(typeName ? QString::fromLatin1(typeName) : QString::number(type),
                                          QString::fromLatin1(className));
}

} // namespace

TimedApplication::TimedApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    m_clock.start();
}

bool TimedApplication::notify(QObject *receiver, QEvent *event)
{
    // Nested deliveries, ignored receivers and events handled on other threads pass straight
    // through untimed.
    if (m_depth > 0 || m_ignored.contains(receiver) || thread() != QThread::currentThread())
        return QApplication::notify(receiver, event);
    ++m_depth;
    const qint64 start = m_clock.nsecsElapsed();
    // Described before delivery: the receiver may be gone afterwards.
    const QEvent::Type type = event->type();
    const char *className = receiver->metaObject()->className();
    const bool handled = QApplication::notify(receiver, event);
    const qint64 spent = m_clock.nsecsElapsed() - start;
    --m_depth;
    // Each key gets at least one span here, so takeKinds never sees an empty list.
    m_kinds[qMakePair(int(type), className)].push_back(spent);
    ++m_dispatches.count;
    m_dispatches.totalNanoseconds += spent;
    if (spent > m_dispatches.longest.nanoseconds) {
        m_dispatches.longest.nanoseconds = spent;
        m_dispatches.longest.what = describe(type, className);
    }
    return handled;
}

TimedApplication::Dispatches TimedApplication::takeDispatches()
{
    return std::exchange(m_dispatches, Dispatches{});
}

QList<TimedApplication::Kind> TimedApplication::takeKinds()
{
    QList<Kind> kinds;
    for (auto it = m_kinds.begin(); it != m_kinds.end(); ++it) {
        std::vector<qint64> &spans = it.value();
        std::sort(spans.begin(), spans.end());
        Kind kind;
        kind.what = describe(it.key().first, it.key().second);
        kind.count = int(spans.size());
        for (qint64 span : spans) {
            kind.totalMs += double(span) / 1e6;
            // Strictly over 16 ms: a span of exactly 16 ms is not counted.
            kind.overFrame += double(span) / 1e6 > 16 ? 1 : 0;
        }
        // The index is 0.99 × count, capped at the last: 200 spans give index 198, a single span
        // gives index 0.
        kind.p99Ms = double(spans[std::min(spans.size() - 1, size_t(0.99 * double(spans.size())))]) / 1e6;
        kind.longestMs = double(spans.back()) / 1e6;
        kinds.append(kind);
    }
    m_kinds.clear();
    // Kinds with the most total time come first.
    std::sort(kinds.begin(), kinds.end(), [](const Kind &a, const Kind &b) { return a.totalMs > b.totalMs; });
    return kinds;
}
