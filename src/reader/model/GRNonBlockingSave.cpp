#include "reader/model/GRNonBlockingSave.h"

#include "platform/store/Context.h"
#include "platform/store/SaveLock.h"
#include "reader/model/GRCoreData.h"

#include <utility>

namespace {

using namespace std::chrono_literals;

constexpr auto RetryInterval = 10ms;

} // namespace

void GRNonBlockingSave::save(store::Context *context, std::function<void()> whenSaved)
{
    m_context = context;
    m_whenSaved = std::move(whenSaved);
    trySave();
}

void GRNonBlockingSave::trySave()
{
    // Also lets go of a retry that is running now: a handle must not outlive its clock.
    m_retry.cancel();
    if (!m_context)
        return;
    // Only a taken lock is waited out: a failed save keeps its changes for the next save.
    if (m_context->hasChanges() && !store::SaveLock::trySave([this] { GRCoreData::save(m_context); })) {
        m_retry = foundation::Timer::singleShot(RetryInterval, [this] { trySave(); });
        return;
    }
    // Taken out first: the completion may start another save or end this object's owner.
    if (const std::function<void()> whenSaved = std::exchange(m_whenSaved, {}))
        whenSaved();
}

void GRNonBlockingSave::cancel()
{
    m_retry.cancel();
    m_context = nullptr;
    m_whenSaved = {};
}
