/*
 * For its lifetime, installs a default SQLite VFS that wraps the previous default. Main database
 * and WAL files are opened through the real VFS into storage placed right after a small header.
 * Their io methods forward every call, but xWrite and xSync first update counters. All counters
 * are static, so every instance shares them, and the main thread is the one that constructed the
 * instance.
 */
#pragma once

#include <QThread>
#include <atomic>
#include <sqlite3.h>

// While it lives, every SQLite connection opened goes through a file system that notes who
// writes what: writes to store files by thread (in WAL mode only a checkpoint writes there),
// syncs of any file by thread, and where the last write to a write-ahead log ended.
class StoreFileWrites {
public:
    StoreFileWrites()
    {
        // sqlite3_vfs_find(nullptr) returns the current default VFS. The copy keeps all its
        // methods but xOpen and becomes the new default when registered with 1.
        s_real = sqlite3_vfs_find(nullptr);
        s_mainThread = QThread::currentThreadId();
        s_watching = *s_real;
        s_watching.pNext = nullptr;
        s_watching.zName = "quillfeed-test-watching";
        // szOsFile grows by sizeof(File), so SQLite allocates the wrapper header followed by the
        // real VFS's own file object, which inner() addresses.
        s_watching.szOsFile = int(sizeof(File)) + s_real->szOsFile;
        s_watching.xOpen = &open;
        sqlite3_vfs_register(&s_watching, 1);
        reset();
    }
    ~StoreFileWrites()
    {
        sqlite3_vfs_unregister(&s_watching);
        // Registering the real VFS again with 1 makes it the default once more.
        sqlite3_vfs_register(s_real, 1);
    }
    StoreFileWrites(const StoreFileWrites &) = delete;
    StoreFileWrites &operator=(const StoreFileWrites &) = delete;

    // lastLogWriteEnd is left as it is; only the three counters are cleared.
    void reset()
    {
        s_storeWritesOnMainThread = 0;
        s_storeWritesElsewhere = 0;
        s_syncsOnMainThread = 0;
    }
    int storeWritesOnMainThread() const { return s_storeWritesOnMainThread; }
    int storeWritesElsewhere() const { return s_storeWritesElsewhere; }
    int syncsOnMainThread() const { return s_syncsOnMainThread; }
    sqlite3_int64 lastLogWriteEnd() const { return s_lastLogWriteEnd; }

private:
    struct File {
        sqlite3_file base;
        bool store;
        // The real file object starts immediately after this struct, inside the allocation sized
        // by szOsFile.
        sqlite3_file *inner() { return reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(this) + sizeof(File)); }
    };
    static sqlite3_file *in(sqlite3_file *file) { return reinterpret_cast<File *>(file)->inner(); }

    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
    {
        // Other files, such as temporary or rollback journal files, are opened by the real VFS
        // directly into the slot, with no wrapper.
        if (!(flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)))
            return s_real->xOpen(s_real, name, file, flags, outFlags);
        auto *watched = reinterpret_cast<File *>(file);
        // pMethods is cleared first so that, if the real open leaves the inner file without
        // methods, SQLite sees none on the wrapper and never calls its xClose.
        watched->base.pMethods = nullptr;
        watched->store = flags & SQLITE_OPEN_MAIN_DB;
        const int result = s_real->xOpen(s_real, name, watched->inner(), flags, outFlags);
        if (watched->inner()->pMethods)
            watched->base.pMethods = &s_methods;
        return result;
    }

    static int write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
    {
        // Main-file writes are counted by thread. WAL writes record where they end; for example,
        // 4096 bytes at offset 32 give 4128.
        if (reinterpret_cast<File *>(file)->store)
            ++(QThread::currentThreadId() == s_mainThread ? s_storeWritesOnMainThread : s_storeWritesElsewhere);
        else
            s_lastLogWriteEnd = offset + amount;
        return in(file)->pMethods->xWrite(in(file), data, amount, offset);
    }

    static int sync(sqlite3_file *file, int flags)
    {
        // Syncs of either kind of file count only when they happen on the main thread.
        if (QThread::currentThreadId() == s_mainThread)
            ++s_syncsOnMainThread;
        return in(file)->pMethods->xSync(in(file), flags);
    }

    static inline sqlite3_vfs *s_real = nullptr;
    static inline sqlite3_vfs s_watching{};
    static inline Qt::HANDLE s_mainThread = nullptr;
    static inline std::atomic<int> s_storeWritesOnMainThread{0};
    static inline std::atomic<int> s_storeWritesElsewhere{0};
    static inline std::atomic<int> s_syncsOnMainThread{0};
    static inline std::atomic<sqlite3_int64> s_lastLogWriteEnd{0};

    // Everything else goes straight to the real file.
    static inline const sqlite3_io_methods s_methods = {
        2,
        [](sqlite3_file *f) { return in(f)->pMethods->xClose(in(f)); },
        [](sqlite3_file *f, void *data, int amount, sqlite3_int64 offset) { return in(f)->pMethods->xRead(in(f), data, amount, offset); },
        &write,
        [](sqlite3_file *f, sqlite3_int64 size) { return in(f)->pMethods->xTruncate(in(f), size); },
        &sync,
        [](sqlite3_file *f, sqlite3_int64 *size) { return in(f)->pMethods->xFileSize(in(f), size); },
        [](sqlite3_file *f, int lock) { return in(f)->pMethods->xLock(in(f), lock); },
        [](sqlite3_file *f, int lock) { return in(f)->pMethods->xUnlock(in(f), lock); },
        [](sqlite3_file *f, int *reserved) { return in(f)->pMethods->xCheckReservedLock(in(f), reserved); },
        [](sqlite3_file *f, int op, void *arg) { return in(f)->pMethods->xFileControl(in(f), op, arg); },
        [](sqlite3_file *f) { return in(f)->pMethods->xSectorSize(in(f)); },
        [](sqlite3_file *f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); },
        [](sqlite3_file *f, int region, int size, int extend, void volatile **mapped) {
            // Version 2 of the io methods makes SQLite use these shared-memory calls, which WAL
            // needs, and never the two trailing null entries, which belong to version 3.
            return in(f)->pMethods->xShmMap(in(f), region, size, extend, mapped);
        },
        [](sqlite3_file *f, int offset, int count, int flags) { return in(f)->pMethods->xShmLock(in(f), offset, count, flags); },
        [](sqlite3_file *f) { in(f)->pMethods->xShmBarrier(in(f)); },
        [](sqlite3_file *f, int deleteFlag) { return in(f)->pMethods->xShmUnmap(in(f), deleteFlag); },
        nullptr,
        nullptr,
    };
};
