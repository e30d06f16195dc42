#pragma once

#include <QString>

// What an item page depends on besides its item, read at the moment a page is composed.
struct GRItemPageSettings {
    int fontSize = 16;
    QString fontFamily;
    bool loadSummary = false;
    bool canAccessNetwork = true;

    // The shared configuration's font and text choice, and the shared reachability.
    static GRItemPageSettings current();
};
