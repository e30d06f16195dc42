#include "support/DiskWrites.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<int> s_syncsOnMainThread{0};
std::atomic<int> s_syncsElsewhere{0};
std::atomic<bool> s_failing{false};
std::atomic<testsupport::DiskWrites::RenameWatcher> s_renameWatcher{nullptr};

struct HeldRenames {
    std::mutex mutex;
    std::condition_variable released;
    std::string folder;
    int waiting = 0;
};

// Never destroyed: files are still renamed by objects destroyed at exit.
HeldRenames &heldRenames()
{
    static HeldRenames *held = new HeldRenames;
    return *held;
}

void holdIfInto(const char *to)
{
    HeldRenames &held = heldRenames();
    std::unique_lock lock(held.mutex);
    if (held.folder.empty() || std::strncmp(to, held.folder.c_str(), held.folder.size()) != 0)
        return;
    ++held.waiting;
    held.released.wait(lock, [&held] { return held.folder.empty(); });
    --held.waiting;
}

} // namespace

// These stand in for the C library's: the program's own definitions are the ones shared libraries
// bind to.
extern "C" int fdatasync(int fd)
{
    // The main thread is the one whose thread id is the process id.
    (::syscall(SYS_gettid) == ::getpid() ? s_syncsOnMainThread : s_syncsElsewhere)++;
    return int(::syscall(SYS_fdatasync, fd));
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    if (s_failing) {
        errno = EIO;
        return -1;
    }
    const int result = int(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
    if (result == 0) {
        if (const testsupport::DiskWrites::RenameWatcher watcher = s_renameWatcher)
            watcher(to);
        holdIfInto(to);
    }
    return result;
}

// A new file written atomically is an unnamed one linked into place.
extern "C" int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags) noexcept
{
    const int result = int(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
    if (result == 0)
        holdIfInto(to);
    return result;
}

namespace testsupport {

DiskWrites::DiskWrites()
{
    reset();
}

DiskWrites::~DiskWrites()
{
    s_failing = false;
    holdWritersInto({});
}

int DiskWrites::syncsOnMainThread() const
{
    return s_syncsOnMainThread;
}

int DiskWrites::syncsElsewhere() const
{
    return s_syncsElsewhere;
}

void DiskWrites::reset()
{
    s_syncsOnMainThread = 0;
    s_syncsElsewhere = 0;
}

void DiskWrites::setFailing(bool failing)
{
    s_failing = failing;
}

void DiskWrites::setRenameWatcher(RenameWatcher watcher)
{
    s_renameWatcher = watcher;
}

void DiskWrites::holdWritersInto(const QString &folder)
{
    HeldRenames &held = heldRenames();
    std::lock_guard lock(held.mutex);
    held.folder = folder.toStdString();
    held.released.notify_all();
}

int DiskWrites::writersHeld() const
{
    HeldRenames &held = heldRenames();
    std::lock_guard lock(held.mutex);
    return held.waiting;
}

} // namespace testsupport
