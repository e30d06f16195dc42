/*
 * Keeps the lookup for the current account in a function-local static std::function. current()
 * calls that function, or answers nullptr while none is installed.
 */
#include "reader/edits/GREditAccount.h"

#include <utility>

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

std::function<GREditAccount *()> GREditAccount::setCurrentProvider(std::function<GREditAccount *()> currentProvider)
{
    // Answers the previous provider, which may be empty.
    return std::exchange(provider(), std::move(currentProvider));
}
