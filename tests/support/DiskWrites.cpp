#include "support/DiskWrites.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<int> s_syncsOnMainThread{0};
std::atomic<int> s_syncsElsewhere{0};
std::atomic<bool> s_failing{false};
std::atomic<testsupport::DiskWrites::RenameWatcher> s_renameWatcher{nullptr};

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
    }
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

} // namespace testsupport
