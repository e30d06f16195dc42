#pragma once

#include <QByteArray>

namespace foundation {

// libplist 2.2 fails badly on some hostile input instead of reporting it: it aborts on a binary
// dictionary key holding a NUL character, recurses without limit when it parses a deeply nested
// binary list or frees a deeply nested tree, and copies shared members of a binary list out into
// a tree that can grow exponentially. These pre-checks turn such input away before the library
// sees it.
class PropertyListGuard {
public:
    // The deepest nesting of arrays and dictionaries we accept.
    static constexpr int MaxDepth = 512;
    // The most nodes a binary list may expand to once its shared members are copied out.
    static constexpr int MaxNodes = 1 << 20;

    // A binary list whose object table stays inside the data, whose strings hold no NUL and
    // whose containers nest at most MaxDepth deep, without cycles, in at most MaxNodes nodes.
    static bool isSafeBinary(const QByteArray &bytes);
    // An XML list whose arrays and dictionaries nest at most MaxDepth deep.
    static bool isSafeXml(const QByteArray &bytes);
};

} // namespace foundation
