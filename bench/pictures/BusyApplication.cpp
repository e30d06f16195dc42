/*
 * Times each outermost event that the main thread delivers. It keeps a running total and the
 * single longest event, with that event's CPU time, its wait for a CPU and its page faults. The
 * figures come from getrusage and the thread's schedstat file, read before and after delivery.
 * takeBusy hands these figures over in milliseconds and starts the count afresh, so a benchmark
 * calls it before and after the work it measures. runUntil runs an event loop whose events pass
 * through notify like any other. prepareBenchEnvironment must run before the application object
 * exists, since it sets an application attribute.
 */
#include "BusyApplication.h"

#include <QByteArray>
#include <QEventLoop>
#include <QList>
#include <QMetaEnum>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// What the main thread has had so far: time on a CPU and time runnable but waiting for one, as
// the scheduler counts them, and the pages it touched for the first time.
struct ThreadCosts {
    qint64 runningNs = 0;
    qint64 waitingNs = 0;
    long pageFaults = 0;

    // Page faults are minor plus major from getrusage. The first two space-separated schedstat
    // fields are the running and waiting nanoseconds. If the file is not open or the read fails,
    // both stay 0, so their differences are 0.
    static ThreadCosts now(int schedstat)
    {
        ThreadCosts costs;
        rusage usage{};
        if (getrusage(RUSAGE_THREAD, &usage) == 0)
            costs.pageFaults = usage.ru_minflt + usage.ru_majflt;
        char text[128];
        // pread at offset 0 rereads the same descriptor on every call without seeking, taking at
        // most 127 bytes.
        const ssize_t size = schedstat >= 0 ? ::pread(schedstat, text, sizeof text - 1, 0) : -1;
        const QList<QByteArray> fields = size > 0 ? QByteArray(text, int(size)).split(' ') : QList<QByteArray>();
        if (fields.size() >= 2) {
            costs.runningNs = fields[0].toLongLong();
            costs.waitingNs = fields[1].toLongLong();
        }
        return costs;
    }
};

} // namespace

BusyApplication::BusyApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quillfeed"));
    setOrganizationName(QStringLiteral("Quillfeed"));
    m_clock.start();
    // Opened once on the main thread: each event only reads it again.
    m_schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
}

BusyApplication::~BusyApplication()
{
    if (m_schedstat >= 0)
        ::close(m_schedstat);
}

bool BusyApplication::notify(QObject *receiver, QEvent *event)
{
    // Other threads' event loops pass here too: only the main thread is timed.
    if (m_depth > 0 || QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    // Calls made while an event is being delivered pass straight through, so nested delivery is
    // counted once, inside the outer event.
    ++m_depth;
    // Described before delivery: the receiver may be gone afterwards.
    const QEvent::Type type = event->type();
    const char *className = receiver->metaObject()->className();
    const ThreadCosts before = ThreadCosts::now(m_schedstat);
    const qint64 start = m_clock.nsecsElapsed();
    const bool handled = QApplication::notify(receiver, event);
    const qint64 spent = m_clock.nsecsElapsed() - start;
    const ThreadCosts after = ThreadCosts::now(m_schedstat);
    --m_depth;
    m_totalNs += spent;
    // Strictly greater, so of two equally long events the first is kept.
    if (spent > m_longestNs) {
        m_longestNs = spent;
        m_longest.cpuMs = double(after.runningNs - before.runningNs) / 1e6;
        m_longest.waitingForCpuMs = double(after.waitingNs - before.waitingNs) / 1e6;
        m_longest.pageFaults = after.pageFaults - before.pageFaults;
        // valueToKey gives null for types with no enumerator name, and then the number is used. A
        // named one reads, for example, "Timer to QTimer".
        const char *typeName = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
        m_longest.what = QStringLiteral("%1 to %2").arg(typeName ? QString::fromLatin1(typeName) : QString::number(type),
                                                      QString::fromLatin1(className));
    }
    return handled;
}

BusyApplication::Busy BusyApplication::takeBusy()
{
    // Nanoseconds to milliseconds: 2,500,000 ns gives 2.5 ms.
    const Busy busy{m_totalNs / 1e6, m_longestNs / 1e6, m_longest};
    m_totalNs = 0;
    m_longestNs = 0;
    m_longest = {};
    return busy;
}

bool BusyApplication::runUntil(const std::function<bool()> &condition, int timeoutMs)
{
    // A condition already true returns without running any loop.
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(2);
    // The time-out and the poll both quit the same loop. The condition is checked once more after
    // it, so one that held just as time ran out still gives true.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

void prepareBenchEnvironment(const char *sourceDir)
{
    // Static, so the directory is made once and lives until the process ends. Later calls reuse
    // it.
    static QTemporaryDir home;
    // Each variable gets its own path under it, for example <tmp>/HOME.
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_PICTURES_DIR"})
        qputenv(variable, (home.path() + '/' + variable).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    // Only fills in variables that are unset or empty, so the caller's own settings win.
    const auto setDefault = [](const char *name, const QByteArray &value) {
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, value);
    };
    setDefault("QT_QPA_PLATFORM", "offscreen");
    setDefault("QTWEBENGINE_DISABLE_SANDBOX", "1");
    setDefault("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    setDefault("QUILLFEED_BUNDLE", QByteArray(sourceDir) + "/resources");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
