/*
 * Writes each log line to the installed sink or, when no sink is set, as a UTF-8 line on stderr;
 * one mutex orders both the writing and the replacing of the sink.
 */
#include "platform/foundation/Log.h"

#include <QMutex>
#include <QMutexLocker>
#include <cstdio>

namespace foundation {

namespace {
QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

LogSink &currentSink()
{
    static LogSink sink;
    return sink;
}
} // namespace

void log(const QString &message)
{
    QMutexLocker lock(&logMutex());
    if (currentSink()) {
        currentSink()(message);
        return;
    }
    // The message carries no newline of its own, so one is added here for the console.
    const QByteArray line = message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

void setLogSink(LogSink sink)
{
    QMutexLocker lock(&logMutex());
    currentSink() = std::move(sink);
}

} // namespace foundation
