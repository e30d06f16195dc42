#pragma once

#include <QString>

namespace testsupport {

// The permission bits (mode & 0777) of a file, or -1 when it cannot be read.
int unixMode(const QString &path);

} // namespace testsupport
