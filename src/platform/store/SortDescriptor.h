#pragma once

#include <QString>

namespace store {

// Orders fetched objects by one attribute; ties fall to the next descriptor, then to the row.
struct SortDescriptor {
    SortDescriptor(QString sortKey = {}, bool isAscending = true, bool isCaseInsensitive = false)
        : key(std::move(sortKey)), ascending(isAscending), caseInsensitive(isCaseInsensitive)
    {
    }

    QString key;
    bool ascending = true;
    bool caseInsensitive = false;
};

} // namespace store
