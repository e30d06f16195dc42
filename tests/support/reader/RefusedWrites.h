#pragma once

#include <QString>

namespace store {
class Context;
}

namespace testsupport {

// While it lives, the store refuses one kind of row write to one table ("UPDATE" of "Item", say),
// as a full disk would: every save that makes such a write fails and writes nothing.
class RefusedWrites {
public:
    RefusedWrites(const store::Context &context, const QString &write, const QString &table);
    ~RefusedWrites();
    RefusedWrites(const RefusedWrites &) = delete;
    RefusedWrites &operator=(const RefusedWrites &) = delete;

private:
    void run(const QString &statement);

    const store::Context &m_context;
};

} // namespace testsupport
