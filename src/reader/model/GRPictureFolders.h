#pragma once

#include <QString>

// The picture and thumbnail folders of the account each open store belongs to, by the store's
// path. Any thread may read them: an item's files are removed on the thread of the context
// that saved its deletion, which may not ask the main thread's current account.
class GRPictureFolders {
public:
    struct Folders {
        QString pictures;
        QString thumbnails;
    };

    static void registerStore(const QString &storePath, const QString &email);
    // Empty folders for a store nobody registered.
    static Folders forStore(const QString &storePath);
};
