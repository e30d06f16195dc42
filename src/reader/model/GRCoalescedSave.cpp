#include "reader/model/GRCoalescedSave.h"

#include "platform/store/Context.h"

GRCoalescedSave::GRCoalescedSave(store::Context *context) : m_context(context) {}

void GRCoalescedSave::saveSoon()
{
    if (!isDue())
        m_due = foundation::Timer::singleShot(Delay, [this] { saveNow(); });
}

void GRCoalescedSave::saveNow()
{
    m_due.cancel();
    m_save.save(m_context);
}
