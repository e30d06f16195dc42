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
    // A file asked for again keeps the place of its earlier request: the writes of other files
    // asked for since count on it being on disk before them (a value moved from one file into
    // another is written to its new file before it leaves the old one).
    auto request = std::find_if(m_waiting.begin(), m_waiting.end(),
                                [&path](const Request &waiting) { return waiting.path == path; });
    if (request == m_waiting.end()) {
        request = m_waiting.insert(m_waiting.end(), Request{path, {}, protection, {}});
        m_requested.wakeOne();
    }
    request->bytes = bytes;
    request->protection = protection;
    if (completion)
        request->completions.push_back(std::move(completion));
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
