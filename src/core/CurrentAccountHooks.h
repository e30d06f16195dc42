#pragma once

#include <QList>
#include <QMutex>
#include <functional>

// Work other parts of the application attach to a change of the current account, such as a
// sharing session dropping the previous account's cookies and resuming from the new account's
// settings. The configuration runs the hooks once the new account's settings are open.
class CurrentAccountHooks {
public:
    using Hook = std::function<void()>;
    using HookId = quint64;

    static HookId add(Hook hook);
    static void remove(HookId id);
    // Runs every hook in the order added, on the calling thread.
    static void run();

private:
    struct Entry {
        HookId id;
        Hook hook;
    };
    static QMutex &mutex();
    static QList<Entry> &entries();
};
