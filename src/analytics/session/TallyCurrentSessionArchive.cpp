/*
 * Reads, writes and deletes the single file at the session files' current-session path. Writing
 * goes through AtomicFile with owner-only protection.
 */
#include "analytics/session/TallyCurrentSessionArchive.h"

#include "analytics/session/TallyArchiveClasses.h"
#include "analytics/session/TallySession.h"
#include "platform/foundation/AtomicFile.h"

#include <QFile>

std::shared_ptr<TallySession> TallyCurrentSessionArchive::read(const TallySessionFiles &files)
{
    const QString path = files.currentSessionFilePath();
    // Only classes in sessionClasses() are rebuilt; a root that is no TallySession also gives no
    // session, and the file is then removed.
    const auto session = foundation::codingObject<TallySession>(
        foundation::KeyedUnarchiver::unarchiveObjectWithFile(path, TallyArchiveClasses::sessionClasses()));
    if (!session)
        QFile::remove(path);
    return session;
}

void TallyCurrentSessionArchive::write(const TallySessionFiles &files, const QByteArray &archive)
{
    foundation::AtomicFile::write(files.currentSessionFilePath(), archive, foundation::FileProtection::OwnerOnly);
}

void TallyCurrentSessionArchive::remove(const TallySessionFiles &files)
{
    QFile::remove(files.currentSessionFilePath());
}
