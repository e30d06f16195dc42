/*
 * Tries the save at once and, while GRCoreData::trySave fails, calls itself again every 10 ms from
 * a single-shot timer on the remembered context.
 */
#include "reader/GRNonBlockingSave.h"

#include "platform/store/Context.h"
#include "reader/GRCoreData.h"

namespace {

using namespace std::chrono_literals;

constexpr auto RetryInterval = 10ms;

} // namespace

void GRNonBlockingSave::save(store::Context *context)
{
    m_retry.cancel();
    m_context = context;
    // The QPointer turns null once the context is destroyed, which ends the retries.
    if (!context || !context->hasChanges() || GRCoreData::trySave(context))
        return;
    m_retry = foundation::Timer::singleShot(RetryInterval, [this] { save(m_context); });
}

void GRNonBlockingSave::cancel()
{
    m_retry.cancel();
    m_context = nullptr;
}
