#pragma once

#include "platform/foundation/KeyValueChange.h"

#include <QString>
#include <memory>

namespace foundation {

class KeyValueObserver;
class Observable;

// One registration that ends when this handle is destroyed or reset, unless the observed
// object is already gone. Keep it as a member of the observer so the observer can never be
// called after its destruction. Destroy it on the thread that destroys the observed object.
class KeyValueObservation {
public:
    KeyValueObservation() = default;
    KeyValueObservation(Observable *object, KeyValueObserver *observer, const QString &key,
                        KeyValueObservingOptions options = {}, void *context = nullptr);
    ~KeyValueObservation();
    KeyValueObservation(KeyValueObservation &&other) noexcept;
    KeyValueObservation &operator=(KeyValueObservation &&other) noexcept;
    KeyValueObservation(const KeyValueObservation &) = delete;
    KeyValueObservation &operator=(const KeyValueObservation &) = delete;

    void reset();
    // The observed object, or nullptr once it is destroyed or the observation ended.
    Observable *object() const;

private:
    Observable *m_object = nullptr;
    std::weak_ptr<const void> m_objectLifetime;
    KeyValueObserver *m_observer = nullptr;
    QString m_key;
    void *m_context = nullptr;
};

} // namespace foundation
