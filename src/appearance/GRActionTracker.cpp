/*
 * A process-wide tracker hands out shared list positions by name, making a zeroed one the first
 * time a name is asked for. It drops all of them when the application posts a memory warning.
 */
#include "appearance/GRActionTracker.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/system/Application.h"

GRActionTracker &GRActionTracker::sharedInstance()
{
    static GRActionTracker tracker;
    return tracker;
}

GRActionTracker::GRActionTracker()
{
    foundation::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(sys::Application::kDidReceiveMemoryWarningNotification), nullptr,
        [this](const foundation::Notification &) { didReceiveMemoryWarningNotification(); });
}

GRActionTracker::~GRActionTracker()
{
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<GRAction> GRActionTracker::actionByName(const QString &name)
{
    if (name.isNull())
        return nullptr;
    // operator[] inserts an empty pointer for a new name, and the next line fills it. After a
    // clear, callers keep the GRAction they already hold, but the next lookup makes a fresh zeroed
    // one.
    std::shared_ptr<GRAction> &action = m_actions[name];
    if (!action)
        action = std::make_shared<GRAction>();
    return action;
}

void GRActionTracker::didReceiveMemoryWarningNotification()
{
    m_actions.clear();
}
