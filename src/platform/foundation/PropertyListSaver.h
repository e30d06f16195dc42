#pragma once

#include "platform/foundation/SerialFileWriter.h"

#include <QString>
#include <QVariantMap>
#include <atomic>
#include <memory>

namespace foundation {

// Saves settings that may hold passwords: a dictionary as a binary property list file readable
// by its owner alone (mode 0600), written by the file writer so that the caller never waits for
// the disk unless it asks to. Remembers whether the latest write failed, so its owner can save
// again.
class PropertyListSaver {
public:
    explicit PropertyListSaver(SerialFileWriter &writer = SerialFileWriter::sharedInstance());

    // Waits for the file's pending writes, so that what is read next is what was saved last.
    void waitForPendingWrites(const QString &path) const;
    // Encodes the values now and hands the bytes to the writer; false (logged) when they have no
    // property list form.
    bool save(const QVariantMap &values, const QString &path);
    // Whether the latest write failed; clears the mark, as the owner now saves again.
    bool takeFailure();
    // Waits (bounded) for the file's writes; true when the latest one reached the disk.
    bool waitUntilSaved(const QString &path) const;

private:
    SerialFileWriter &m_writer;
    // Shared with the completions, which may outlive a saver whose wait ran out of time.
    std::shared_ptr<std::atomic<bool>> m_lastWriteFailed = std::make_shared<std::atomic<bool>>(false);
};

} // namespace foundation
