#pragma once

#include <QList>
#include <QString>

class GRTag;

// Sort ids are eight characters long and an ordering string is their concatenation, so a sort
// id is looked for only at multiples of eight: a match straddling two ids is no match.
// The index of the sort id in the ordering, or -1 (also for an empty sort id).
qsizetype orderingPosition(const QString &ordering, const QString &sortid);

// Orders two tags by the position of their sort ids in the ordering string: tags found come
// first, by position; tags without a sort id or not found follow; ties fall to the title
// (ignoring case), then the id. Negative, zero or positive; a strict weak ordering.
int compareTagsByOrdering(const GRTag *first, const GRTag *second, const QString &ordering);

// A stable sort of the tags by compareTagsByOrdering.
void sortTagsByOrdering(QList<GRTag *> &tags, const QString &ordering);
