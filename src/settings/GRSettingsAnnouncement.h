#pragma once

#include <QStringList>

// After a save, the screens that observe a setting hear of its change: each changed key that has
// an observed configuration property sets that property again to its own value, so its observers
// run. The theme goes first (the screens redraw before they act on the rest), then the others in
// a fixed order.
class GRSettingsAnnouncement {
public:
    // The changed keys that are announced, in the order they are announced.
    static QStringList announcedKeys(const QStringList &changedKeys);
    static void announce(const QStringList &changedKeys);
};
