#pragma once

#include <QString>

namespace testsupport {

// Watches the two steps every atomic file write ends with: the sync that waits for the disk
// (counted by the thread it runs on) and the rename of the new file over the old one (which can
// be made to fail, as on a broken disk). The test binaries that use it answer the C library's
// fdatasync, rename and linkat themselves, so Qt's calls reach it. One watcher at a time.
class DiskWrites {
public:
    DiskWrites();
    ~DiskWrites();
    DiskWrites(const DiskWrites &) = delete;
    DiskWrites &operator=(const DiskWrites &) = delete;

    int syncsOnMainThread() const;
    int syncsElsewhere() const;
    void reset();
    // While set, every rename fails with an input/output error.
    void setFailing(bool failing);
    // Told of every file that a rename has put in place, on the thread that renamed it; none
    // once cleared. It may be called as the process ends, from objects destroyed at exit.
    using RenameWatcher = void (*)(const char *path);
    static void setRenameWatcher(RenameWatcher watcher);
    // While a folder is set, a file put in place in it (renamed over the old one, or a new file
    // linked in) is there, but its writer waits before it goes on until the folder is set back to
    // none: as a thread the scheduler put off between writing a file and saying so.
    void holdWritersInto(const QString &folder);
    int writersHeld() const;
};

} // namespace testsupport
