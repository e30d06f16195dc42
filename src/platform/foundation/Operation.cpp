/*
 * A cancelled operation skips its work but is still marked finished; isExecuting is true only
 * while main() runs.
 */
#include "platform/foundation/Operation.h"

namespace foundation {

Operation::Operation(std::function<void()> work)
    : m_work(std::move(work))
{
}

void Operation::main()
{
    if (m_work)
        m_work();
}

void Operation::start()
{
    if (!isCancelled()) {
        m_executing.store(true);
        main();
        m_executing.store(false);
    }
    markFinished();
}

} // namespace foundation
