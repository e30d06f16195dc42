#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

namespace foundation {

// Who may read a file we write: everyone the umask allows, or the owner alone
// (mode 0600, for files that hold passwords or tokens).
enum class FileProtection { Default, OwnerOnly };

// Writes a whole file so that readers see the old content or the new, never a mix:
// the bytes go to a temporary file beside the target, which then replaces it.
class AtomicFile {
public:
    static inline const QString ErrorDomain = QStringLiteral("File");
    enum ErrorCode { ReadError = 256, NotFound = 260, WriteError = 512 };

    // Creates the parent folder when needed. On failure the old file is left as it was.
    static bool write(const QString &path, const QByteArray &bytes,
                      FileProtection protection = FileProtection::Default, Error *error = nullptr);
};

} // namespace foundation
