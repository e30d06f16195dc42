#pragma once

#include "platform/foundation/AtomicFile.h"

#include <QMutex>
#include <QString>
#include <QWaitCondition>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace foundation {

// Writes whole files (atomically, see AtomicFile) on one thread of its own, so that a save never
// waits for the disk on the thread that asks for it. Writes run in the order asked for; a file
// asked for again while its earlier write is the last one waiting is written once, with the
// latest bytes. A failed write is logged and leaves the old file.
class SerialFileWriter {
public:
    // Called on the writer's thread once the file is written or the write failed; a request
    // replaced by a newer one for the same file learns the newer write's outcome. Never wait for
    // the writer from a completion.
    using Completion = std::function<void(bool written)>;

    // How long a flush waits by default before it gives up.
    static constexpr std::chrono::milliseconds FlushTimeout{10000};

    // The application's writer; it lives until the process ends, so objects destroyed at exit
    // can still hand it their last writes and wait for them.
    static SerialFileWriter &sharedInstance();

    SerialFileWriter();
    // Finishes every write asked for.
    ~SerialFileWriter();

    SerialFileWriter(const SerialFileWriter &) = delete;
    SerialFileWriter &operator=(const SerialFileWriter &) = delete;

    void write(const QString &path, const QByteArray &bytes, FileProtection protection = FileProtection::Default,
               Completion completion = {});

    // Blocks until no write waits or runs; false when the time ran out first.
    bool flush(std::chrono::milliseconds timeout = FlushTimeout);
    // Blocks until no write of the file waits or runs (the writes asked for before it are then
    // done too); false when the time ran out first.
    bool flush(const QString &path, std::chrono::milliseconds timeout = FlushTimeout);

private:
    struct Request {
        QString path;
        QByteArray bytes;
        FileProtection protection;
        std::vector<Completion> completions;
    };

    void run();
    bool waitWhile(const std::function<bool()> &busy, std::chrono::milliseconds timeout);
    bool holdsLocked(const QString &path) const;

    QMutex m_mutex;
    QWaitCondition m_requested;
    QWaitCondition m_finished;
    std::deque<Request> m_waiting;
    QString m_writing; // the file being written, empty while idle
    bool m_stopping = false;
    std::unique_ptr<QThread> m_thread;
};

} // namespace foundation
