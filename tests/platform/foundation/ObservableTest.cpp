/*
 * Tests for key-value observing on Observable. A Tag model brackets each change with willChange
 * and didChange calls, and Recorder observers log every delivery with its key path, object, change
 * record and context. The tests check which values each option carries and how to-many changes
 * report indexes and elements. They also check that nested brackets for different keys keep
 * separate old values, that removal or deletion of the object during delivery takes effect at
 * once, and that a KeyValueObservation handle ends its registration when it goes away. An invalid
 * QVariant marks a value that was not asked for.
 */
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/foundation/Observable.h"

#include <functional>
#include <gtest/gtest.h>

using namespace foundation;
using Option = KeyValueObservingOption;

namespace {

// A model object that announces its changes by hand, as the store's objects do.
class Tag : public Observable {
public:
    // Public so tests can change them without notification, as the nested-change test does inside
    // its own brackets.
    QVariant status;
    QVariantList children;

    // Observable reads old and new values through this override; an unknown key yields an invalid
    // QVariant.
    QVariant valueForKey(const QString &key) const override
    {
        if (key == "status")
            return status;
        if (key == "children")
            return children;
        return {};
    }

    void setStatus(const QVariant &value)
    {
        willChangeValueForKey("status");
        status = value;
        didChangeValueForKey("status");
    }

    // The same index list goes to both calls so the elements at those indexes can be gathered
    // before and after the change.
    void insertChild(int index, const QString &child)
    {
        willChange(KeyValueChange::Insertion, {index}, "children");
        children.insert(index, child);
        didChange(KeyValueChange::Insertion, {index}, "children");
    }

    void removeChildren(const QList<int> &indexes)
    {
        willChange(KeyValueChange::Removal, indexes, "children");
        // Removing from the highest index down keeps the lower indexes valid, so indexes must be
        // ascending; e.g. {0, 2} on a x b c d removes b and then a, leaving x c d.
        for (qsizetype i = indexes.size() - 1; i >= 0; --i)
            children.removeAt(indexes.at(i));
        didChange(KeyValueChange::Removal, indexes, "children");
    }

    void replaceChild(int index, const QString &child)
    {
        willChange(KeyValueChange::Replacement, {index}, "children");
        children[index] = child;
        didChange(KeyValueChange::Replacement, {index}, "children");
    }
};

// Holds a copy of each delivery so tests can inspect it after the notifying call returns.
struct Received {
    QString key;
    Observable *object;
    KeyValueChange change;
    void *context;
};

class Recorder : public KeyValueObserver {
public:
    QList<Received> received;
    // Runs after the delivery is recorded, letting a test remove observers or delete the object in
    // the middle of delivery.
    std::function<void()> onChange;

    void observeValueForKeyPath(const QString &keyPath, Observable *object, const KeyValueChange &change,
                                void *context) override
    {
        received.append({keyPath, object, change, context});
        if (onChange)
            onChange();
    }
};

// A QVariant holding nullptr; its type id tells a reported missing value apart from an
// unrequested, invalid one.
const QVariant null = QVariant::fromValue(nullptr);

} // namespace

TEST(Observable, SettingCarriesOnlyTheValuesAskedFor)
{
    Tag tag;
    tag.status = 1;
    Recorder both;
    Recorder plain;
    int context = 0;
    tag.addObserver(&both, "status", Option::New | Option::Old, &context);
    // Registered with no options and no context, so its deliveries carry neither value.
    tag.addObserver(&plain, "status");

    tag.setStatus(2);
    ASSERT_EQ(both.received.size(), 1);
    const Received &r = both.received.first();
    EXPECT_EQ(r.key, "status");
    EXPECT_EQ(r.object, &tag);
    EXPECT_EQ(r.context, &context);
    EXPECT_EQ(r.change.kind, KeyValueChange::Setting);
    EXPECT_EQ(r.change.oldValue, QVariant(1));
    EXPECT_EQ(r.change.newValue, QVariant(2));
    EXPECT_FALSE(r.change.isPrior);

    ASSERT_EQ(plain.received.size(), 1);
    // Values that were not asked for stay invalid QVariants.
    EXPECT_FALSE(plain.received.first().change.oldValue.isValid());
    EXPECT_FALSE(plain.received.first().change.newValue.isValid());
}

TEST(Observable, AMissingValueArrivesAsTheNullValue)
{
    Tag tag;
    Recorder recorder;
    tag.addObserver(&recorder, "status", Option::New | Option::Old);
    // Status starts unset and is set to an invalid QVariant, yet both the old and new values are
    // reported as the null value, not as invalid ones.
    tag.setStatus(QVariant());
    ASSERT_EQ(recorder.received.size(), 1);
    EXPECT_EQ(recorder.received.first().change.newValue.typeId(), null.typeId());
    EXPECT_EQ(recorder.received.first().change.oldValue.typeId(), null.typeId());
}

TEST(Observable, InitialAndPriorOptionsAddTheirOwnDeliveries)
{
    Tag tag;
    tag.status = 5;
    Recorder recorder;
    tag.addObserver(&recorder, "status", Option::Initial | Option::Prior | Option::New | Option::Old);
    // The Initial option delivers once during addObserver itself, carrying only the current value,
    // 5.
    ASSERT_EQ(recorder.received.size(), 1);
    EXPECT_EQ(recorder.received.at(0).change.newValue, QVariant(5));
    EXPECT_FALSE(recorder.received.at(0).change.oldValue.isValid());

    tag.setStatus(6);
    // The change adds two deliveries: a prior one before the assignment with only the old value,
    // then the usual one with both values.
    ASSERT_EQ(recorder.received.size(), 3);
    const KeyValueChange &prior = recorder.received.at(1).change;
    EXPECT_TRUE(prior.isPrior);
    EXPECT_EQ(prior.oldValue, QVariant(5));
    EXPECT_FALSE(prior.newValue.isValid());
    const KeyValueChange &after = recorder.received.at(2).change;
    EXPECT_FALSE(after.isPrior);
    EXPECT_EQ(after.oldValue, QVariant(5));
    EXPECT_EQ(after.newValue, QVariant(6));
}

TEST(Observable, ToManyChangesCarryIndexesAndTheElementsAtThem)
{
    Tag tag;
    tag.children = {"a", "b", "c", "d"};
    Recorder recorder;
    tag.addObserver(&recorder, "children", Option::New | Option::Old);

    // The trailing comments track children after each call; the expected old values follow from
    // these states.
    tag.insertChild(1, "x");         // a x b c d
    tag.removeChildren({0, 2});      // x c d
    tag.replaceChild(2, "z");        // x c z

    struct Expected {
        KeyValueChange::Kind kind;
        QList<int> indexes;
        QVariant oldValue;
        QVariant newValue;
    };
    // Removal reports the elements that stood at 0 and 2 before removal, a and b. Replacement at 2
    // reports d replaced by z. Insertion has no old value.
    const QList<Expected> expected = {
        {KeyValueChange::Insertion, {1}, QVariant(), QVariantList{"x"}},
        {KeyValueChange::Removal, {0, 2}, QVariantList{"a", "b"}, QVariant()},
        {KeyValueChange::Replacement, {2}, QVariantList{"d"}, QVariantList{"z"}},
    };
    ASSERT_EQ(recorder.received.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const KeyValueChange &change = recorder.received.at(i).change;
        EXPECT_EQ(change.kind, expected.at(i).kind) << i;
        EXPECT_EQ(change.indexes, expected.at(i).indexes) << i;
        EXPECT_EQ(change.oldValue, expected.at(i).oldValue) << i;
        EXPECT_EQ(change.newValue, expected.at(i).newValue) << i;
    }
}

TEST(Observable, NestedChangesOfDifferentKeysKeepTheirOwnOldValues)
{
    Tag tag;
    tag.status = "idle";
    tag.children = {"a"};
    Recorder recorder;
    tag.addObserver(&recorder, "status", Option::Old);
    tag.addObserver(&recorder, "children", Option::Old);

    // Both brackets are open at once; each didChange must pair with the old value saved by its own
    // key's willChange, not by the most recent one.
    tag.willChangeValueForKey("status");
    tag.willChangeValueForKey("children");
    tag.status = "busy";
    tag.children.clear();
    tag.didChangeValueForKey("status");
    tag.didChangeValueForKey("children");

    ASSERT_EQ(recorder.received.size(), 2);
    EXPECT_EQ(recorder.received.at(0).change.oldValue, QVariant("idle"));
    EXPECT_EQ(recorder.received.at(1).change.oldValue, QVariant(QVariantList{"a"}));
}

TEST(Observable, RemovingObserversDuringDeliveryStopsThemAtOnce)
{
    Tag tag;
    Recorder first;
    Recorder second;
    Recorder third;
    first.onChange = [&] {
        tag.removeObserver(&first, "status");
        tag.removeObserver(&second, "status");
    };
    tag.addObserver(&first, "status");
    tag.addObserver(&second, "status");
    tag.addObserver(&third, "status");

    // On the first set, first records the change, then removes itself and second before second's
    // turn; the second set reaches only third.
    tag.setStatus(1);
    tag.setStatus(2);
    EXPECT_EQ(first.received.size(), 1);
    EXPECT_EQ(second.received.size(), 0);
    EXPECT_EQ(third.received.size(), 2);
    // third still holds a registration for status; children never had one.
    EXPECT_TRUE(tag.hasObservers("status"));
    EXPECT_FALSE(tag.hasObservers("children"));
}

TEST(Observable, RemovesOnlyTheMatchingContextOrTheNewestRegistration)
{
    Tag tag;
    Recorder recorder;
    int a = 0;
    int b = 0;
    tag.addObserver(&recorder, "status", {}, &a);
    tag.addObserver(&recorder, "status", {}, &b);
    // Removing with a context drops only the registration made with that context.
    tag.removeObserver(&recorder, "status", &a);
    tag.setStatus(1);
    ASSERT_EQ(recorder.received.size(), 1);
    EXPECT_EQ(recorder.received.first().context, &b);
    // With no context given, the remaining registration, the one with b, is removed, leaving none.
    tag.removeObserver(&recorder, "status");
    EXPECT_FALSE(tag.hasObservers("status"));
}

TEST(Observable, DestroyingTheObjectDuringDeliveryStopsTheRestSafely)
{
    auto *tag = new Tag;
    Recorder destroyer;
    Recorder later;
    // Deleting here means the object is gone while its own didChange is still walking its
    // observers.
    destroyer.onChange = [&] { delete tag; };
    tag->addObserver(&destroyer, "status", Option::New);
    tag->addObserver(&later, "status", Option::New);
    tag->setStatus(1); // deletes the tag inside its own didChange
    EXPECT_EQ(destroyer.received.size(), 1);
    // The observer after the destroyer must not be called once the object is gone.
    EXPECT_EQ(later.received.size(), 0);
}

TEST(KeyValueObservation, EndsWithItsHandleAndOutlivesTheObservedObject)
{
    Recorder recorder;
    Tag kept;
    {
        // The handle registers on construction and unregisters when it leaves this scope.
        KeyValueObservation observation(&kept, &recorder, "status", Option::New);
        kept.setStatus(1);
        EXPECT_EQ(observation.object(), &kept);
    }
    kept.setStatus(2);
    // Only the change made while the handle lived was delivered.
    EXPECT_EQ(recorder.received.size(), 1);
    EXPECT_FALSE(kept.hasObservers("status"));

    KeyValueObservation outlived;
    {
        Tag doomed;
        // Assigned from a temporary, so the registration moves into outlived while doomed dies at
        // the end of the block.
        outlived = KeyValueObservation(&doomed, &recorder, "status");
    }
    // The handle notices the object's destruction and reports no object.
    EXPECT_EQ(outlived.object(), nullptr);
    outlived.reset(); // must not touch the dead object
}
