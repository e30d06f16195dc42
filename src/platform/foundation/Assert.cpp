/*
 * Keeps one process-wide assertion handler. A failure is logged first, then passed to the handler,
 * and the process aborts only if the handler returns.
 */
#include "platform/foundation/Assert.h"

#include "platform/foundation/Log.h"

#include <cstdlib>

namespace foundation {

namespace {
AssertionHandler &currentHandler()
{
    static AssertionHandler handler;
    return handler;
}
} // namespace

void setAssertionHandler(AssertionHandler handler)
{
    currentHandler() = std::move(handler);
}

void assertionFailed(const char *condition, const char *file, int line)
{
    log(QStringLiteral("%1:%2: Invalid parameter not satisfying: %3")
            .arg(QString::fromUtf8(file)).arg(line).arg(QString::fromUtf8(condition)));
    if (currentHandler())
        currentHandler()(condition, file, line);
    // This line runs only when no handler is set or the installed one returns normally.
    std::abort();
}

} // namespace foundation
