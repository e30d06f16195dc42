#pragma once

#include "platform/store/ObjectId.h"

#include <QList>
#include <functional>

class GRItem;
class GRTag;

namespace store {
class Context;
}

// The subscription list's walk through the items of its tags for an offline loader: tag by tag
// in list order, item by item, one object fetched at a time, so that a long prefetch keeps only
// object ids in memory. A tag is let go (turned into a fault) as the walk leaves it. The
// position survives a new list of tags, so switching prefetching off and on goes on where it was.
class GRPrefetchWalk {
public:
    struct Rules {
        // The item is still to be loaded.
        std::function<bool(GRItem *)> wants;
        // The walk is done with the tag.
        std::function<void(GRTag *)> leave;
        // A later tag is worth walking (the first one always is).
        std::function<bool(GRTag *)> worthWalking;
    };

    explicit GRPrefetchWalk(Rules rules) : m_rules(std::move(rules)) {}

    // The tags to walk, in order; the cursors stay.
    void setTags(const QList<store::ObjectId> &tags) { m_tags = tags; }
    bool hasTags() const { return !m_tags.isEmpty(); }
    // Takes the items of the tag at the cursor; false when the cursor is past the tags or the tag
    // is gone.
    bool openCurrentTag(store::Context *context);
    // The next item the loader wants, or null when the walk is through.
    GRItem *nextItem(store::Context *context);
    // Back to the first tag, with no tags.
    void reset();

    int tagsCursor() const { return m_tagsCursor; }

private:
    bool moveToNextTag(store::Context *context);

    Rules m_rules;
    QList<store::ObjectId> m_tags;
    QList<store::ObjectId> m_items;
    int m_tagsCursor = 0;
    int m_itemsCursor = 0;
};
