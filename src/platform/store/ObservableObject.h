#pragma once

#include "platform/foundation/Observable.h"
#include "platform/store/ManagedObject.h"

namespace store {

// A stored object whose keys can be observed. Model classes derive from it and announce their
// own changes by hand; changes that arrive with a merged save are announced here, for the keys
// someone observes.
class ObservableObject : public ManagedObject, public foundation::Observable {
public:
    // Attributes read their value, a to-one its object (ManagedObject *), a to-many a
    // QVariantList of its members. Unknown keys are invalid.
    QVariant valueForKey(const QString &key) const override;

protected:
    void willMergeChanges(const QStringList &keys) override;
    void didMergeChanges(const QStringList &keys) override;

private:
    QStringList m_announcing;
};

} // namespace store
