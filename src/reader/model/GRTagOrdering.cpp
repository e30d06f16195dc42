/*
 * Sorts tags into the order a saved ordering string gives. orderingPosition finds the offset of
 * each tag's sort id, compareTagsByOrdering turns two offsets into a three-way result, and
 * sortTagsByOrdering sorts with that result.
 */
#include "reader/model/GRTagOrdering.h"

#include "reader/model/GRTag.h"

#include <algorithm>

namespace {

constexpr qsizetype SortidLength = 8;

} // namespace

qsizetype orderingPosition(const QString &ordering, const QString &sortid)
{
    if (sortid.isEmpty())
        return -1;
    // The loop stops once fewer characters remain than the sort id holds. For ordering
    // "AAAAAAAABBBBBBBB" and sort id "BBBBBBBB", offset 0 fails and 8 is returned.
    for (qsizetype at = 0; at + sortid.size() <= ordering.size(); at += SortidLength) {
        if (QStringView(ordering).mid(at, sortid.size()) == sortid)
            return at;
    }
    return -1;
}

int compareTagsByOrdering(const GRTag *first, const GRTag *second, const QString &ordering)
{
    const qsizetype a = orderingPosition(ordering, first->sortid());
    const qsizetype b = orderingPosition(ordering, second->sortid());
    if (a >= 0 && b >= 0 && a != b)
        return a < b ? -1 : 1;
    if ((a >= 0) != (b >= 0))
        return a >= 0 ? -1 : 1;
    if (const int byTitle = first->title().compare(second->title(), Qt::CaseInsensitive))
        return byTitle < 0 ? -1 : 1;
    const int byId = first->id().compare(second->id());
    return byId < 0 ? -1 : (byId > 0 ? 1 : 0);
}

void sortTagsByOrdering(QList<GRTag *> &tags, const QString &ordering)
{
    std::stable_sort(tags.begin(), tags.end(), [&ordering](const GRTag *a, const GRTag *b) {
        return compareTagsByOrdering(a, b, ordering) < 0;
    });
}
