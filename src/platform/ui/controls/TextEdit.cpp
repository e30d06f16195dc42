/*
 * Finds the one replaced span between two strings by trimming their longest common prefix, then
 * the longest common suffix of what is left.
 */
#include "platform/ui/controls/TextEdit.h"

#include <algorithm>

namespace ui {

std::pair<TextRange, QString> editBetween(const QString &before, const QString &after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    // The suffix may use at most shorter - head characters, so it never overlaps the prefix.
    // Example: before "aa", after "aaa": head stops at 2, tail stays 0, giving range {2, 0} and
    // replacement "a".
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const TextRange range{int(head), int(before.size() - head - tail)};
    return {range, after.mid(head, after.size() - head - tail)};
}

} // namespace ui
