/*
 * Finds, creates and removes the disk files of an account, and moves the older single-account
 * layout into the account list. Cache paths come from the expanded e-mail. Cache folders are
 * deleted on the global thread pool, the store files at once on the calling thread, and every
 * failure is logged without stopping the work.
 */
#include "reader/GRAccountFiles.h"

#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "platform/foundation/Log.h"
#include "reader/model/GRCoreData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>

namespace {

const QString kOldStoreName = QStringLiteral("Quillfeed.sqlite");
const QString kOldImagesFolder = QStringLiteral("downloadImages");

// A real folder is emptied and removed; a symbolic link, even one to a folder, is removed as a
// file, so its target is untouched. On failure *error is written.
bool removePath(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        // removeRecursively keeps going past entries it cannot delete, so false can leave a partly
        // emptied folder.
        if (QDir(path).removeRecursively())
            return true;
        *error = QStringLiteral("could not remove every file of the folder");
        return false;
    }
    QFile file(path);
    if (file.remove())
        return true;
    *error = file.errorString();
    return false;
}

} // namespace

QString GRAccountFiles::cachedDirectoryWithSubDirectory(const QString &relativePath)
{
    const QString path = QDir(GRUtility::cachesPath()).filePath(relativePath);
    // An existing path is kept; a failed mkpath is only logged and the path is still returned.
    if (!QFileInfo::exists(path) && !QDir().mkpath(path))
        foundation::log(QStringLiteral("Failed to create dictory: %1").arg(path));
    return path;
}

QString GRAccountFiles::folderNameForEmail(const QString &email)
{
    // Expanding the address before escaping makes the short and full spellings of one account give
    // the same folder name.
    return GRUtility::fileNameForAccount(GRUtility::emailAddressAddendsGoogle(email));
}

QString GRAccountFiles::imagesSubDirectoryForEmail(const QString &email)
{
    return QStringLiteral("download/images/") + folderNameForEmail(email);
}

QString GRAccountFiles::thumbsSubDirectoryForEmail(const QString &email)
{
    return QStringLiteral("download/thumbs/") + folderNameForEmail(email);
}

void GRAccountFiles::removeAccountFiles(const QString &email)
{
    const QDir caches(GRUtility::cachesPath());
    for (const QString &folder : {imagesSubDirectoryForEmail(email), thumbsSubDirectoryForEmail(email)}) {
        if (QFileInfo::exists(caches.filePath(folder)))
            removeInBackground(caches.filePath(folder));
    }

    const QString store = QDir(GRUtility::documentPath()).filePath(GRCoreData::storeNameForEmail(email));
    // The journal files hold the latest changes: a new store of the same name must not find them.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")}) {
        const QString path = store + suffix;
        // Each suffix is tried in turn, so one file that cannot be removed does not keep the
        // others on disk.
        QFile file(path);
        if (file.exists() && !file.remove())
            foundation::log(QStringLiteral("Failed delete database: %1, error: %2").arg(path, file.errorString()));
    }
}

void GRAccountFiles::removeItemAtPathProcess(const QString &path)
{
    QString error;
    if (removePath(path, &error))
        foundation::log(QStringLiteral("Succeed remove directory:%1").arg(path));
    else
        foundation::log(QStringLiteral("Failed remove dictory: %1, error: %2").arg(path, error));
}

void GRAccountFiles::deleteCachedImages()
{
    const QString path = QDir(GRUtility::cachesPath()).filePath(kOldImagesFolder);
    QString error;
    if (QFileInfo::exists(path) && !removePath(path, &error))
        foundation::log(QStringLiteral("remove download image directory failed, error=%1").arg(error));
}

void GRAccountFiles::removeInBackground(const QString &path)
{
    QThreadPool::globalInstance()->start([path] { removeItemAtPathProcess(path); });
}

void GRAccountFiles::migrateAccount(const QString &bundleVersion)
{
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    if (bundleVersion == configuration->versionString())
        return;
    const QString email = configuration->accountEmail();
    if (email.isEmpty())
        return;
    const QString full = GRUtility::emailAddressAddendsGoogle(email);
    // The entry is stored under the full address: look for both spellings.
    if (configuration->containsAccountByEmail(email) || configuration->containsAccountByEmail(full))
        return;
    // The new entry takes the full address and the password kept by the older settings.
    configuration->addAccount({{QStringLiteral("AccountEmail"), full},
                               {QStringLiteral("AccountPassword"), configuration->accountPassword()}});

    const QDir documents(GRUtility::documentPath());
    const QString oldStore = documents.filePath(kOldStoreName);
    const QString newStore = documents.filePath(GRCoreData::storeNameForEmail(full));
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        // The database and its -wal and -shm files are renamed together so the journal stays with
        // its store; a failed rename is only logged.
        if (QFileInfo::exists(oldStore + suffix) && !QDir().rename(oldStore + suffix, newStore + suffix))
            foundation::log(QStringLiteral("remove database failed, error=%1")
                                .arg(QStringLiteral("cannot move %1 to %2").arg(oldStore + suffix, newStore + suffix)));
    }

    // The download parent folder is made before the old picture folder is deleted on the thread
    // pool.
    cachedDirectoryWithSubDirectory(QStringLiteral("download"));
    QThreadPool::globalInstance()->start([] { deleteCachedImages(); });
}
