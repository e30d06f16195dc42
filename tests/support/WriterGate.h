#pragma once

#include "platform/foundation/SerialFileWriter.h"

#include <QSemaphore>
#include <QString>

namespace testsupport {

// Holds a file writer's thread, so that the writes asked for meanwhile wait until release().
// It holds the thread in the completion of a small write of its own into the given folder.
class WriterGate {
public:
    WriterGate(foundation::SerialFileWriter &writer, const QString &folder)
    {
        writer.write(folder + QStringLiteral("/gate"), "gate", foundation::FileProtection::Default,
                     [this](bool) { m_open.acquire(); });
    }
    ~WriterGate() { release(); }
    WriterGate(const WriterGate &) = delete;
    WriterGate &operator=(const WriterGate &) = delete;

    void release()
    {
        if (!m_released) {
            m_released = true;
            m_open.release();
        }
    }

private:
    QSemaphore m_open;
    bool m_released = false;
};

} // namespace testsupport
