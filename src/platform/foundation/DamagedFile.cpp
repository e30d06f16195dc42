/*
 * Renames a file that could not be read to an unused timestamped name beside it, logs either
 * outcome and returns the new path. On a failed rename it returns an empty string and the file
 * keeps its old path.
 */
#include "platform/foundation/DamagedFile.h"

#include "platform/foundation/Log.h"

#include <QDateTime>
#include <QFile>

namespace foundation {

QString DamagedFile::moveAside(const QString &path, const QString &reason)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString target = QStringLiteral("%1.damaged-%2").arg(path, stamp);
    // When that name exists, a counter starting at 2 is appended until a free name turns up, so an
    // earlier damaged copy is never reused as the target.
    for (int attempt = 2; QFile::exists(target); ++attempt)
        target = QStringLiteral("%1.damaged-%2-%3").arg(path, stamp).arg(attempt);

    if (!QFile::rename(path, target)) {
        log(QStringLiteral("Could not read %1 (%2) and could not move it aside").arg(path, reason));
        return {};
    }
    log(QStringLiteral("Could not read %1 (%2); moved it aside to %3").arg(path, reason, target));
    return target;
}

} // namespace foundation
