#pragma once

#include "appearance/GRAction.h"

#include <QHash>
#include <QString>
#include <memory>

// Remembers a list position per list name until the system runs short of memory. Main thread.
class GRActionTracker {
public:
    static GRActionTracker &sharedInstance();

    // Forgets everything on each memory warning.
    GRActionTracker();
    ~GRActionTracker();
    GRActionTracker(const GRActionTracker &) = delete;
    GRActionTracker &operator=(const GRActionTracker &) = delete;

    // The position stored under `name`, made (zeroed) on first use; nullptr for a null name.
    std::shared_ptr<GRAction> actionByName(const QString &name);

    void didReceiveMemoryWarningNotification();

private:
    QHash<QString, std::shared_ptr<GRAction>> m_actions;
};
