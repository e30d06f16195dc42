#pragma once

class GRTag;

// Whether a tag must be fetched again when its item list opens: never while signed out or offline;
// always when it was never fetched; otherwise only when what is stored cannot be what the list
// should show (counts that disagree, a pending refresh, nothing to show, a changed sort order).
struct GRItemListEntryRefresh {
    bool signedIn = false;
    bool canAccessNetwork = false;
    bool showNewItems = false;
    bool sortByOldest = false;

    bool shouldFetch(const GRTag *tag) const;
};
