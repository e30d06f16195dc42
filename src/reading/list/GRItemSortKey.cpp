#include "reading/list/GRItemSortKey.h"

#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"

namespace {

template <typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

GRItemSortKey GRItemSortKey::forItem(const GRItem *item, const GRTag *tag)
{
    GRItemSortKey key;
    key.published = item->published();
    const std::optional<qint64> stamp = tag ? item->timeStampMsecForTag(tag) : std::nullopt;
    key.stampMsec = stamp.value_or(key.published * 1000);
    key.link = item->link();
    key.title = item->title();
    key.id = item->id();
    return key;
}

int compareItemsForTag(const GRItemSortKey &a, const GRItemSortKey &b, bool oldestFirst)
{
    // Newest first: the later one comes first, so b is compared with a.
    int r = threeWay(b.stampMsec, a.stampMsec);
    if (r == 0)
        r = threeWay(b.published, a.published);
    if (r == 0)
        r = b.link.compare(a.link);
    if (r == 0)
        r = b.title.compare(a.title);
    if (r == 0)
        r = b.id.compare(a.id);
    return oldestFirst ? -r : r;
}

bool isOldestFirst(const GRTag *tag)
{
    return tag && tag->sortType() == 1;
}
