/*
 * Keeps a mutex-guarded map from a store's path to the picture and thumbnail folders of its
 * account, both placed under the caches path. The map is a function-local static, built on first
 * use.
 */
#include "reader/model/GRPictureFolders.h"

#include "core/GRUtility.h"
#include "reader/GRAccountFiles.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Registry {
    QMutex mutex;
    QHash<QString, GRPictureFolders::Folders> folders;
};

Registry &registry()
{
    static Registry shared;
    return shared;
}

} // namespace

void GRPictureFolders::registerStore(const QString &storePath, const QString &email)
{
    const QDir caches(GRUtility::cachesPath());
    const Folders folders{caches.filePath(GRAccountFiles::imagesSubDirectoryForEmail(email)),
                          caches.filePath(GRAccountFiles::thumbsSubDirectoryForEmail(email))};
    Registry &shared = registry();
    const QMutexLocker locked(&shared.mutex);
    // Registering the same path again replaces its folders.
    shared.folders.insert(storePath, folders);
}

GRPictureFolders::Folders GRPictureFolders::forStore(const QString &storePath)
{
    Registry &shared = registry();
    const QMutexLocker locked(&shared.mutex);
    // An unknown path gives a default Folders with empty strings.
    return shared.folders.value(storePath);
}
