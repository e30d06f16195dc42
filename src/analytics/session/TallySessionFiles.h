#pragma once

#include <QString>

// Where the session archives of an application key lie: directly in the library folder, named
// with a hash of the key that is the same in every process. When a file of the older name
// (without the leading dot) exists, it is the one read and written. Resolving a name looks at
// the disk, so use it off the main thread.
class TallySessionFiles {
public:
    explicit TallySessionFiles(const QString &apiKey = {});

    // The first four bytes of the key's SHA-1 digest, as a signed number.
    static qint32 keyHash(const QString &apiKey);

    // The stored list of session records.
    QString sessionsFilePath() const;
    // The archive of the running session.
    QString currentSessionFilePath() const;
    // Made after the first successful start send.
    QString sessionSentFilePath() const;
    // The start of the first session a report was built for.
    QString initialTimestampFilePath() const;

    // The older names, without the leading dot.
    QString oldSessionsFilePath() const { return oldPath(Stored); }
    QString oldCurrentSessionFilePath() const { return oldPath(Current); }
    QString oldSessionSentFilePath() const { return oldPath(Sent); }
    QString oldInitialTimestampFilePath() const { return oldPath(InitialTimestamp); }

private:
    enum File { Stored, Current, Sent, InitialTimestamp };

    QString path(File file) const;
    QString oldPath(File file) const;
    QString fileName(File file) const;

    qint32 m_hash;
};
