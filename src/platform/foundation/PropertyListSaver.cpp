/*
 * Encodes a dictionary as a binary property list at once and queues the bytes on a
 * SerialFileWriter. The outcome of the latest write is kept in a flag shared with each write's
 * completion.
 */
#include "platform/foundation/PropertyListSaver.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace foundation {

PropertyListSaver::PropertyListSaver(SerialFileWriter &writer) : m_writer(writer)
{
}

void PropertyListSaver::waitForPendingWrites(const QString &path) const
{
    m_writer.flush(path);
}

bool PropertyListSaver::save(const QVariantMap &values, const QString &path)
{
    Error error;
    const QByteArray bytes = PropertyList::write(values, PropertyList::Format::Binary, &error);
    if (error) {
        log(QStringLiteral("Could not save %1: %2").arg(path, error.description()));
        return false;
    }
    // The completion holds its own copy of the shared flag, so it stays usable after the saver is
    // gone. Each finished write overwrites the flag.
    m_writer.write(path, bytes, FileProtection::OwnerOnly,
                   [failed = m_lastWriteFailed](bool written) { *failed = !written; });
    return true;
}

bool PropertyListSaver::takeFailure()
{
    return m_lastWriteFailed->exchange(false);
}

bool PropertyListSaver::waitUntilSaved(const QString &path) const
{
    // False when the wait runs out or when the latest write failed.
    return m_writer.flush(path) && !m_lastWriteFailed->load();
}

} // namespace foundation
