#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// Overwrites `length` bytes in the middle of a file with the same noise every time, as a failing
// disk or a stray write would leave it; false when the file is shorter or cannot be written.
bool overwriteMiddle(const QString &path, qint64 length = 64 * 1024);

// The paths a store file was moved aside to ("<path>.damaged-<time>"), without the journals
// moved with it.
QStringList movedAsideStores(const QString &path);

} // namespace testsupport
