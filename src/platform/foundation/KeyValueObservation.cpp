/*
 * Ties one observer registration to a handle's lifetime: the constructor registers with the
 * observable, and reset or the destructor unregisters the same observer, key and context. A weak
 * reference to the observable's lifetime token tells whether the raw object pointer is still
 * usable, so a destroyed observable is never called.
 */
#include "platform/foundation/KeyValueObservation.h"

#include "platform/foundation/Observable.h"

namespace foundation {

KeyValueObservation::KeyValueObservation(Observable *object, KeyValueObserver *observer, const QString &key,
                                         KeyValueObservingOptions options, void *context)
    : m_object(object)
    , m_objectLifetime(object->lifetime())
    , m_observer(observer)
    , m_key(key)
    , m_context(context)
{
    // `object` must not be null: its lifetime token is read in the initializer list before
    // registering.
    object->addObserver(observer, key, options, context);
}

KeyValueObservation::~KeyValueObservation()
{
    reset();
}

// The moved-from handle keeps null pointers and an empty lifetime, so its destructor and reset
// unregister nothing.
KeyValueObservation::KeyValueObservation(KeyValueObservation &&other) noexcept
    : m_object(std::exchange(other.m_object, nullptr))
    , m_objectLifetime(std::move(other.m_objectLifetime))
    , m_observer(std::exchange(other.m_observer, nullptr))
    , m_key(std::move(other.m_key))
    , m_context(std::exchange(other.m_context, nullptr))
{
}

KeyValueObservation &KeyValueObservation::operator=(KeyValueObservation &&other) noexcept
{
    if (this != &other) {
        // The current registration ends before the other is taken over; otherwise it would stay
        // registered with no handle left to end it.
        reset();
        m_object = std::exchange(other.m_object, nullptr);
        m_objectLifetime = std::move(other.m_objectLifetime);
        m_observer = std::exchange(other.m_observer, nullptr);
        m_key = std::move(other.m_key);
        m_context = std::exchange(other.m_context, nullptr);
    }
    return *this;
}

void KeyValueObservation::reset()
{
    // An expired lifetime means the observable is gone, so removeObserver is not called on freed
    // memory.
    if (m_object && !m_objectLifetime.expired())
        m_object->removeObserver(m_observer, m_key, m_context);
    m_object = nullptr;
    m_objectLifetime.reset();
    m_observer = nullptr;
}

Observable *KeyValueObservation::object() const
{
    return m_objectLifetime.expired() ? nullptr : m_object;
}

} // namespace foundation
