#pragma once

#include "platform/store/Context.h"

namespace testsupport {

// The account's store as its file holds it, read by a context with a connection of its own: what
// the main context has not saved is not there.
class StoreFile {
public:
    explicit StoreFile(const store::Context &main) : m_context(main.sharedCoordinator()) {}

    template <class T>
    T *object(const store::ObjectId &id)
    {
        return dynamic_cast<T *>(m_context.existingObjectWithId(id));
    }
    int count(const QString &entityName) { return m_context.count({m_context.entity(entityName)}); }

private:
    store::Context m_context;
};

} // namespace testsupport
