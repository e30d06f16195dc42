#pragma once

#include "analytics/session/TallySessionFiles.h"

#include <QByteArray>
#include <memory>

class TallySession;

// The archive of the running session, rewritten at every change it records, so that a session
// cut short by a crash or a kill is found at the next start. Only the archive queue touches it.
class TallyCurrentSessionArchive {
public:
    TallyCurrentSessionArchive() = delete;

    // The session the archive holds, or none. An archive that cannot be read (corrupt, or of a
    // later layout) is deleted.
    static std::shared_ptr<TallySession> read(const TallySessionFiles &files);
    static void write(const TallySessionFiles &files, const QByteArray &archive);
    static void remove(const TallySessionFiles &files);
};
