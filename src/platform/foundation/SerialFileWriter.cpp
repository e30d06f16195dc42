#include "platform/foundation/SerialFileWriter.h"

#include "platform/foundation/Log.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>
#include <algorithm>

namespace foundation {

SerialFileWriter &SerialFileWriter::sharedInstance()
{
    // Never destroyed: static objects that save as they are destroyed at exit still need it.
    static auto *writer = new SerialFileWriter;
    return *writer;
}

SerialFileWriter::SerialFileWriter() : m_thread(QThread::create([this] { run(); }))
{
    m_thread->setObjectName(QStringLiteral("File writer"));
    m_thread->start();
}

SerialFileWriter::~SerialFileWriter()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stopping = true;
        m_requested.wakeAll();
    }
    m_thread->wait();
}

void SerialFileWriter::write(const QString &path, const QByteArray &bytes, FileProtection protection,
                             Completion completion)
{
    QMutexLocker lock(&m_mutex);
    // A file asked for again is written once, with the latest bytes, only while no other file was
    // asked for since: every write counts on the ones asked for before it being on disk first (a
    // value moved from one file into another is written to its new file before it leaves the old
    // one, whichever of the two was asked for first).
    if (m_waiting.empty() || m_waiting.back().path != path) {
        m_waiting.push_back(Request{path, {}, protection, {}});
        m_requested.wakeOne();
    }
    Request &request = m_waiting.back();
    request.bytes = bytes;
    request.protection = protection;
    if (completion)
        request.completions.push_back(std::move(completion));
}

bool SerialFileWriter::flush(std::chrono::milliseconds timeout)
{
    return waitWhile([this] { return !m_waiting.empty() || !m_writing.isEmpty(); }, timeout);
}

bool SerialFileWriter::flush(const QString &path, std::chrono::milliseconds timeout)
{
    return waitWhile([this, &path] { return holdsLocked(path); }, timeout);
}

bool SerialFileWriter::waitWhile(const std::function<bool()> &busy, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    QMutexLocker lock(&m_mutex);
    while (busy()) {
        if (!m_finished.wait(&m_mutex, deadline))
            return !busy();
    }
    return true;
}

bool SerialFileWriter::holdsLocked(const QString &path) const
{
    return m_writing == path
        || std::any_of(m_waiting.begin(), m_waiting.end(),
                       [&path](const Request &request) { return request.path == path; });
}

void SerialFileWriter::run()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        while (m_waiting.empty() && !m_stopping)
            m_requested.wait(&m_mutex);
        if (m_waiting.empty())
            return;
        Request request = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_writing = request.path;
        lock.unlock();

        Error error;
        const bool written = AtomicFile::write(request.path, request.bytes, request.protection, &error);
        if (!written)
            log(error.description());
        for (const Completion &completion : request.completions)
            completion(written);

        lock.relock();
        m_writing.clear();
        m_finished.wakeAll();
    }
}

} // namespace foundation
