#pragma once

#include <QString>

class GRItem;
class GRTag;

// What an item list sorts its items by, read once per item: the item's time in the tag's stream
// (its publication time when the stream gave none), the publication time, then link, title and id
// so that no two different items ever tie.
struct GRItemSortKey {
    qint64 stampMsec = 0;
    qint64 published = 0; // seconds
    QString link;
    QString title;
    QString id;

    static GRItemSortKey forItem(const GRItem *item, const GRTag *tag);
};

// The list order: negative when `a` comes first. Newest first, or oldest first for a tag whose
// sortType is 1; every key reverses with the direction.
int compareItemsForTag(const GRItemSortKey &a, const GRItemSortKey &b, bool oldestFirst);

// Whether a tag lists its items oldest first.
bool isOldestFirst(const GRTag *tag);
