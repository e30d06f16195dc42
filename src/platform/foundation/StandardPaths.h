#pragma once

#include <QString>

namespace foundation {

// The application's folders, following the XDG variables:
//   documents  $XDG_DATA_HOME/Quillfeed          (~/.local/share/Quillfeed)
//   library    $XDG_DATA_HOME/Quillfeed/Library  (~/.local/share/Quillfeed/Library)
//   caches     $XDG_CACHE_HOME/Quillfeed         (~/.cache/Quillfeed)
//   config     $XDG_CONFIG_HOME/Quillfeed        (~/.config/Quillfeed)
// Each call creates the folder when it is missing.
class StandardPaths {
public:
    static QString documentsPath();
    static QString libraryPath();
    static QString cachesPath();
    static QString configPath();
};

} // namespace foundation
