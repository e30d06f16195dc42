#pragma once

#include <QByteArray>

namespace foundation {

// libplist aborts the process (an assertion) on some malformed binary lists, such as a
// dictionary key holding a NUL character. This pre-check walks the object table of a binary
// list and turns those inputs away before the library sees them.
class BinaryPropertyListGuard {
public:
    // False when the offset table leaves the data or a string object holds a NUL character.
    static bool isSafeToParse(const QByteArray &bytes);
};

} // namespace foundation
