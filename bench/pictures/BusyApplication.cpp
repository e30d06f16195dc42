#include "BusyApplication.h"

#include <QEventLoop>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>

BusyApplication::BusyApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Quillfeed"));
    setOrganizationName(QStringLiteral("Quillfeed"));
    m_clock.start();
}

bool BusyApplication::notify(QObject *receiver, QEvent *event)
{
    // Other threads' event loops pass here too: only the main thread is timed.
    if (m_depth > 0 || QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    ++m_depth;
    const qint64 start = m_clock.nsecsElapsed();
    const bool handled = QApplication::notify(receiver, event);
    const qint64 spent = m_clock.nsecsElapsed() - start;
    --m_depth;
    m_totalNs += spent;
    m_longestNs = std::max(m_longestNs, spent);
    return handled;
}

BusyApplication::Busy BusyApplication::takeBusy()
{
    const Busy busy{m_totalNs / 1e6, m_longestNs / 1e6};
    m_totalNs = 0;
    m_longestNs = 0;
    return busy;
}

bool BusyApplication::runUntil(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    poll.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return condition();
}

void prepareBenchEnvironment(const char *sourceDir)
{
    static QTemporaryDir home;
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_PICTURES_DIR"})
        qputenv(variable, (home.path() + '/' + variable).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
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
