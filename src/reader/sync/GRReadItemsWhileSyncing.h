#pragma once

#include "platform/store/ObjectId.h"

// The items the user read on screen while their tag's newest refresh ran, so that an import
// still listing them as unread keeps them read. Shared by the main thread and the imports.
class GRReadItemsWhileSyncing {
public:
    static void add(const store::ObjectId &id);
    static void remove(const store::ObjectId &id);
    static bool contains(const store::ObjectId &id);
};
