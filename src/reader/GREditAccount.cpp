/*
 * Keeps one process-wide function that supplies the current edit account; current() returns null
 * until a provider is set.
 */
#include "reader/GREditAccount.h"

namespace {

std::function<GREditAccount *()> &provider()
{
    static std::function<GREditAccount *()> current;
    return current;
}

} // namespace

GREditAccount *GREditAccount::current()
{
    return provider() ? provider()() : nullptr;
}

void GREditAccount::setCurrentProvider(std::function<GREditAccount *()> currentProvider)
{
    provider() = std::move(currentProvider);
}
