#pragma once

#include <QString>

namespace foundation {

// A settings file we cannot read is kept for inspection, never deleted: it is renamed to
// "<name>.damaged-<UTC time>" beside itself and the move is logged.
class DamagedFile {
public:
    // Returns the new path, or an empty string when the file could not be moved.
    static QString moveAside(const QString &path, const QString &reason);
};

} // namespace foundation
