#pragma once

#include "platform/store/Predicate.h"
#include "platform/store/SortDescriptor.h"

#include <QList>

namespace store {

class EntityDescription;

// What to fetch or count: an entity (with its sub-entities), a predicate, an order and a window.
struct FetchRequest {
    FetchRequest(const EntityDescription *fetched = nullptr, Predicate condition = {},
                 QList<SortDescriptor> order = {}, int maximum = 0, int skipped = 0)
        : entity(fetched), predicate(std::move(condition)), sortDescriptors(std::move(order)), limit(maximum),
          offset(skipped)
    {
    }

    const EntityDescription *entity = nullptr;
    Predicate predicate;
    QList<SortDescriptor> sortDescriptors;
    int limit = 0; // 0: no limit
    int offset = 0;
};

} // namespace store
