/*
 * Reads a file's permission bits through POSIX stat, returning -1 when stat fails.
 */
#include "support/FileMode.h"

#include <QFile>
#include <sys/stat.h>

namespace testsupport {

int unixMode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

} // namespace testsupport
