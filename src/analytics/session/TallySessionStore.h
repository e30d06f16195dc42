#pragma once

#include "analytics/session/TallySessionFiles.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// The files that the senders share with the saves: the stored list of finished session records
// (oldest first), the sent marker and the initial timestamp. Each is read and changed under one
// lock for the process, so a send that succeeds takes out exactly the records it sent and never
// one stored while it ran. The files are read on every use; never call this on the main thread.
class TallySessionStore {
public:
    TallySessionStore() = delete;

    // The stored records; an empty list when the file is missing or unreadable.
    static QList<QByteArray> savedSessions(const TallySessionFiles &files);
    static void setSavedSessions(const TallySessionFiles &files, const QList<QByteArray> &records);
    // Appends a record, dropping the oldest beyond the limit.
    static void addToSavedSessions(const TallySessionFiles &files, const QByteArray &record);
    // Takes out one stored copy of each sent record.
    static void removeSentSessions(const TallySessionFiles &files, const QList<QByteArray> &sent);

    // The newest `maxSessions()` records of the list.
    static QList<QByteArray> removeOldSessionsIfNecessary(QList<QByteArray> records);
    static int maxSessions();
    // A limit below 0 counts as 0: every save then leaves the list empty.
    static void setMaxSessions(int limit);

    // Whether a start send ever succeeded.
    static bool sentSession(const TallySessionFiles &files);
    static void setSentSession(const TallySessionFiles &files);

    // The stored date; when there is none, `fallback`, which is stored from then on.
    static QDateTime initialTimestamp(const TallySessionFiles &files, const QDateTime &fallback);
};
