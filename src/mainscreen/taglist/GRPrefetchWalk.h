#pragma once

#include "platform/store/ObjectId.h"

#include <QList>
#include <functional>
#include <optional>

class GRItem;
class GRTag;

namespace store {
class Context;
}

// The subscription list's walk through the items of its tags for an offline loader: tag by tag
// in list order, item by item, one object fetched at a time, so that a long prefetch keeps only
// object ids in memory. A tag is let go (turned into a fault) as the walk leaves it. The
// position survives a new list of tags, so switching prefetching off and on goes on where it was.
//
// The walk offers every item that still needs work until none is left: an item handed out whose
// work never ended (the loader was stopped) is offered again when the walk is opened again or
// reaches its end; at its end the walk goes round again through the tags that changed meanwhile
// (GRTag::changeNumber, an order no clock can turn back, so a round with no change is the last);
// and a walk that had ended starts again from the first tag when it is opened again (after a
// sync, a setting change or the network's return). An item the loader could not finish for now
// (the disk refused its files) waits for that next opening, so a fault that lasts is not met
// again and again within one walk.
class GRPrefetchWalk {
public:
    struct Rules {
        // The item still lacks what the loader fetches.
        std::function<bool(GRItem *)> needs;
        // The loader has the item under way.
        std::function<bool(GRItem *)> isLoading;
        // The walk is done with the tag.
        std::function<void(GRTag *)> leave;
        // A tag after the first is worth walking.
        std::function<bool(GRTag *)> worthWalking;
        // The tag may have new work since the change number given (a walk going round again
        // visits only these).
        std::function<bool(GRTag *, quint64)> changedSince;
    };

    explicit GRPrefetchWalk(Rules rules) : m_rules(std::move(rules)) {}

    // The tags to walk, in order; the cursors stay.
    void setTags(const QList<store::ObjectId> &tags) { m_tags = tags; }
    // Takes the items of the tag at the cursor, starting from the first tag when the walk had
    // ended; false when there is no tag to walk.
    bool openCurrentTag(store::Context *context);
    // The next item the loader wants, or null when the walk is through.
    GRItem *nextItem(store::Context *context);
    // The loader is done with an item handed out.
    void finished(const store::ObjectId &item) { m_handedOut.removeAll(item); }
    // The loader is done with an item for now: it is offered again once the walk is opened again.
    void postpone(const store::ObjectId &item);
    // Back to the first tag, with no tags.
    void reset();

private:
    // Queues the items handed out that still need work and are not under way; false for none.
    bool offerUnfinishedAgain(store::Context *context);
    bool moveToNextTag(store::Context *context);
    // Starts over at the first tag that changed since the walk began; false when none did.
    bool goRound(store::Context *context);
    bool hasEnded() const { return m_tagsCursor >= m_tags.size(); }

    Rules m_rules;
    QList<store::ObjectId> m_tags;
    QList<store::ObjectId> m_items;
    QList<store::ObjectId> m_handedOut;
    QList<store::ObjectId> m_offerAgain;
    QList<store::ObjectId> m_postponed;
    // The last change number when the round under way started.
    std::optional<quint64> m_walkStarted;
    // While going round: the tags that changed since then are walked.
    std::optional<quint64> m_roundSince;
    int m_tagsCursor = 0;
    int m_itemsCursor = 0;
};
