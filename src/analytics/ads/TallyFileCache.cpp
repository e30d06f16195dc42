/*
 * Keeps one shared file cache behind a mutex and maps each prefix to an archive file in the Tally
 * folder under the platform caches path. Each file name joins the prefix and the key. Saving,
 * reading and removing all go through createFilePath, which makes the folder again when it is
 * missing.
 */
#include "analytics/ads/TallyFileCache.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/StandardPaths.h"

#include <QDir>
#include <QFile>
#include <QMutex>

namespace {
QMutex s_mutex;
// Guarded by s_mutex; once it is set, createInstanceWithApiKey returns it and ignores the key it
// is given.
std::shared_ptr<TallyFileCache> s_instance;
} // namespace

std::shared_ptr<TallyFileCache> TallyFileCache::createInstanceWithApiKey(const QString &apiKey)
{
    QMutexLocker lock(&s_mutex);
    if (!s_instance)
        s_instance = std::make_shared<TallyFileCache>(apiKey);
    return s_instance;
}

std::shared_ptr<TallyFileCache> TallyFileCache::instance()
{
    QMutexLocker lock(&s_mutex);
    return s_instance;
}

void TallyFileCache::destroyInstance()
{
    QMutexLocker lock(&s_mutex);
    s_instance.reset();
}

QString TallyFileCache::createDirectoryPath() const
{
    const QString path = QDir(foundation::StandardPaths::cachesPath()).filePath(QStringLiteral("Tally"));
    QDir().mkpath(path);
    return path;
}

QString TallyFileCache::createFilePath(const QString &prefix) const
{
    // The prefix fills the first placeholder and the key the second, so the same prefix under
    // another key is a different file.
    return QDir(createDirectoryPath()).filePath(QStringLiteral("flurryCache_%1_%2.archive").arg(prefix, m_apiKey));
}

QString TallyFileCache::save(const QVariant &object, const QString &prefix) const
{
    const QString path = createFilePath(prefix);
    // Owner-only, as every other file of the analytics.
    return foundation::KeyedArchiver::archiveRootObject(object, path, foundation::FileProtection::OwnerOnly) ? path : QString();
}

QVariant TallyFileCache::get(const QString &prefix, const foundation::KeyedUnarchiver::ClassTable &classes) const
{
    return foundation::KeyedUnarchiver::unarchiveObjectWithFile(createFilePath(prefix), classes);
}

bool TallyFileCache::remove(const QString &prefix) const
{
    return QFile::remove(createFilePath(prefix));
}

bool TallyFileCache::removeCache() const
{
    // Removing the folder deletes every prefix's file, whichever key wrote it.
    return QDir(createDirectoryPath()).removeRecursively();
}
