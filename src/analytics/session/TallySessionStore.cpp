/*
 * Keeps the finished session records as a list archived at the key's sessions path, with the sent
 * marker and the initial timestamp beside it. Each read-modify-write runs whole under one
 * process-wide mutex, so two saves, or a save and a send, never interleave their reads and writes.
 * The record limit is a process-wide atomic, read each time a record is added.
 */
#include "analytics/session/TallySessionStore.h"

#include "analytics/session/TallyLimits.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <QFileInfo>
#include <QMutex>
#include <atomic>

namespace {

QMutex s_mutex;
std::atomic<int> s_maxSessions{TallyLimits::MAX_SESSIONS};

QList<QByteArray> readRecords(const QString &path)
{
    QList<QByteArray> records;
    const QVariant stored = foundation::KeyedUnarchiver::unarchiveObjectWithFile(path);
    for (const QVariant &record : stored.toList()) {
        // Entries that are not byte arrays, or are empty, are dropped, so a missing or foreign
        // file reads as an empty list.
        if (record.typeId() == QMetaType::QByteArray && !record.toByteArray().isEmpty())
            records.append(record.toByteArray());
    }
    return records;
}

void writeRecords(const QString &path, const QList<QByteArray> &records)
{
    QVariantList list;
    for (const QByteArray &record : records)
        list.append(record);
    foundation::KeyedArchiver::archiveRootObject(list, path, foundation::FileProtection::OwnerOnly);
}

} // namespace

QList<QByteArray> TallySessionStore::savedSessions(const TallySessionFiles &files)
{
    QMutexLocker lock(&s_mutex);
    return readRecords(files.sessionsFilePath());
}

void TallySessionStore::setSavedSessions(const TallySessionFiles &files, const QList<QByteArray> &records)
{
    QMutexLocker lock(&s_mutex);
    writeRecords(files.sessionsFilePath(), records);
}

void TallySessionStore::addToSavedSessions(const TallySessionFiles &files, const QByteArray &record)
{
    QMutexLocker lock(&s_mutex);
    const QString path = files.sessionsFilePath();
    QList<QByteArray> records = readRecords(path);
    if (!record.isEmpty())
        records.append(record);
    writeRecords(path, removeOldSessionsIfNecessary(records));
}

void TallySessionStore::removeSentSessions(const TallySessionFiles &files, const QList<QByteArray> &sent)
{
    QMutexLocker lock(&s_mutex);
    const QString path = files.sessionsFilePath();
    QList<QByteArray> records = readRecords(path);
    for (const QByteArray &record : sent)
        records.removeOne(record);
    writeRecords(path, records);
}

QList<QByteArray> TallySessionStore::removeOldSessionsIfNecessary(QList<QByteArray> records)
{
    const qsizetype limit = maxSessions();
    // Records go from the front, where the oldest are: with a limit of 3 and 5 records, the first
    // 2 are removed; a limit of 0 empties the list.
    if (records.size() > limit)
        records.remove(0, records.size() - limit);
    return records;
}

int TallySessionStore::maxSessions()
{
    return s_maxSessions.load();
}

void TallySessionStore::setMaxSessions(int limit)
{
    s_maxSessions = std::max(limit, 0);
}

bool TallySessionStore::sentSession(const TallySessionFiles &files)
{
    QMutexLocker lock(&s_mutex);
    return QFileInfo::exists(files.sessionSentFilePath());
}

void TallySessionStore::setSentSession(const TallySessionFiles &files)
{
    QMutexLocker lock(&s_mutex);
    const QString path = files.sessionSentFilePath();
    // The marker is an empty file; only its existence counts, and a file that already exists is
    // left untouched.
    if (!QFileInfo::exists(path))
        foundation::AtomicFile::write(path, {}, foundation::FileProtection::OwnerOnly);
}

QDateTime TallySessionStore::initialTimestamp(const TallySessionFiles &files, const QDateTime &fallback)
{
    QMutexLocker lock(&s_mutex);
    const QString path = files.initialTimestampFilePath();
    const QVariant stored = foundation::KeyedUnarchiver::unarchiveObjectWithFile(path);
    // A stored value that is not a date, or is an invalid one, counts as none, and the fallback is
    // written over it.
    if (stored.typeId() == QMetaType::QDateTime && stored.toDateTime().isValid())
        return stored.toDateTime();
    foundation::KeyedArchiver::archiveRootObject(fallback, path, foundation::FileProtection::OwnerOnly);
    return fallback;
}
