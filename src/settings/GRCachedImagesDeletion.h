#pragma once

#include <QString>
#include <chrono>
#include <functional>

class GRAccount;

// Deletes the current account's cached pictures and thumbnails so that they are downloaded again.
// The folders are emptied on a thread of their own; then, on the main thread (the store's objects
// live there), every item that has any picture state loses it (status, thumbnail name, picture
// files) and every subscription is marked as holding items without pictures. While it runs
// gIsDeletingImages is set, and the background picture downloads stop and start again after it;
// a picture or thumbnail still being written when it starts is neither kept nor recorded.
class GRCachedImagesDeletion {
public:
    // The success is shown this long after the store was reset.
    static constexpr std::chrono::milliseconds kSuccessDelay{600};

    struct Folders {
        QString pictures;
        QString thumbnails;
    };
    static Folders foldersOf(GRAccount *account);
    // Both folders exist and hold nothing: there is nothing to delete.
    static bool holdsNothing(const Folders &folders);

    // `finished` runs on the main thread once all is done; the store is saved as soon as the
    // items are reset, without waiting behind another thread's save.
    static void start(const Folders &folders, std::function<void()> finished);
    static bool isRunning();

    // The store part, on the main thread.
    static void resetPictureState(GRAccount *account);

private:
    static void emptyFolder(const QString &path);
    // The background downloads follow the deletion flag.
    static void reevaluatePictureDownloads();
};
