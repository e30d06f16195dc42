#pragma once

#include <memory>

namespace foundation {

// Points at an observable object until the object is destroyed, then at nothing, as QPointer does
// for QObjects: a holder that outlives the object (or the store that owns it) never reaches the
// freed object. It converts to and from T * so that it can take the place of a plain pointer.
template <typename T>
class ObservablePointer {
public:
    ObservablePointer() = default;
    ObservablePointer(T *object)
        : m_object(object)
    {
        if (object)
            m_lifetime = object->lifetime();
    }

    T *get() const { return m_lifetime.expired() ? nullptr : m_object; }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }

private:
    T *m_object = nullptr;
    std::weak_ptr<const void> m_lifetime;
};

} // namespace foundation
