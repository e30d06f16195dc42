/*
 * Keeps an index from picture id to file-cache prefix plus a recency list, both under one mutex,
 * and stores each picture as PNG bytes in its own archive file. The shared instance is restored
 * from the file cache's image-cache archive; failing that, the folder is wiped and a new empty
 * instance is made. Saving evicts from the front of the recency list, and reading refreshes
 * recency and forgets unreadable entries. Archiving writes the index, capacity, order and time
 * stamp so that createFromCoder can rebuild them.
 */
#include "analytics/ads/TallyImageCache.h"

#include "analytics/ads/TallyPngData.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

const QString IndexKey = QStringLiteral("index");
const QString MaxImageCachedKey = QStringLiteral("maxImageCached");
const QString LruKey = QStringLiteral("lru");
const QString CacheUpdateTimestampKey = QStringLiteral("cacheUpdateTimestamp");

QMutex s_mutex;
std::shared_ptr<TallyImageCache> s_instance;

// Callers hold s_mutex. An existing instance wins, and a null file cache creates nothing and
// returns the current instance, which may be null.
std::shared_ptr<TallyImageCache> createLocked(const std::shared_ptr<TallyFileCache> &fileCache)
{
    if (s_instance || !fileCache)
        return s_instance;
    const QVariant stored = fileCache->get(TallyImageCache::CachePrefix, {{TallyImageCache::ClassName,
                                                                           &TallyImageCache::createFromCoder}});
    s_instance = foundation::codingObject<TallyImageCache>(stored);
    if (s_instance) {
        // A cache read from an archive is built without a file cache, so it is given one before
        // use.
        s_instance->setFileCache(fileCache);
    } else {
        // With no restored index, the picture files in the folder would not be reachable; clearing
        // the folder removes them along with every other archive there.
        fileCache->removeCache();
        s_instance = std::make_shared<TallyImageCache>(fileCache);
    }
    return s_instance;
}

} // namespace

std::shared_ptr<TallyImageCache> TallyImageCache::createInstanceWithFileCache(std::shared_ptr<TallyFileCache> fileCache)
{
    QMutexLocker lock(&s_mutex);
    return createLocked(fileCache);
}

std::shared_ptr<TallyImageCache> TallyImageCache::recreateInstanceWithFileCache(std::shared_ptr<TallyFileCache> fileCache)
{
    QMutexLocker lock(&s_mutex);
    // The old instance is dropped first, so createLocked reads the archive afresh.
    s_instance.reset();
    return createLocked(fileCache);
}

std::shared_ptr<TallyImageCache> TallyImageCache::instance()
{
    QMutexLocker lock(&s_mutex);
    return s_instance;
}

void TallyImageCache::destroyInstance()
{
    QMutexLocker lock(&s_mutex);
    s_instance.reset();
}

TallyImageCache::TallyImageCache(std::shared_ptr<TallyFileCache> fileCache) : m_fileCache(std::move(fileCache))
{
    m_lru.reserve(DefaultCapacity);
}

void TallyImageCache::save(const QImage &image, qint64 imageId)
{
    QMutexLocker lock(&m_mutex);
    if (image.isNull() || !m_fileCache)
        return;
    // Evicts only for a new id when the index is full: with capacity 40 and 40 held, saving a 41st
    // id first removes the front of the recency list.
    if (!m_index.contains(imageId) && m_index.size() >= m_maxImageCached && !m_lru.isEmpty())
        removeLocked(m_lru.first());
    const QString prefix = imageIdToFileName(imageId);
    // A failed save leaves the index and order unchanged, though an eviction already done stays
    // done.
    if (m_fileCache->save(TallyPngData::fromImage(image), prefix).isNull())
        return;
    m_index.insert(imageId, prefix);
    useLocked(imageId);
}

QImage TallyImageCache::get(qint64 imageId)
{
    QMutexLocker lock(&m_mutex);
    if (!m_index.contains(imageId) || !m_fileCache)
        return {};
    // Recency is refreshed before the file is read, even if the read then fails.
    useLocked(imageId);
    const QImage image = TallyPngData::toImage(m_fileCache->get(m_index.value(imageId)).toByteArray());
    // An unreadable or missing file drops the entry from the index and the order, but the file
    // itself is not deleted here.
    if (image.isNull())
        forgetLocked(imageId);
    return image;
}

bool TallyImageCache::remove(qint64 imageId)
{
    QMutexLocker lock(&m_mutex);
    return removeLocked(imageId);
}

void TallyImageCache::setAsMostRecentlyUsed(qint64 imageId)
{
    QMutexLocker lock(&m_mutex);
    useLocked(imageId);
}

QList<qint64> TallyImageCache::storedIds() const
{
    QMutexLocker lock(&m_mutex);
    return m_index.keys();
}

QString TallyImageCache::imageIdToFileName(qint64 imageId)
{
    return QStringLiteral("flurryImage") + QString::number(imageId);
}

qint64 TallyImageCache::cacheUpdateTimestamp() const
{
    QMutexLocker lock(&m_mutex);
    return m_cacheUpdateTimestamp;
}

void TallyImageCache::setCacheUpdateTimestamp(qint64 timestamp)
{
    QMutexLocker lock(&m_mutex);
    m_cacheUpdateTimestamp = timestamp;
}

std::shared_ptr<TallyFileCache> TallyImageCache::fileCache() const
{
    QMutexLocker lock(&m_mutex);
    return m_fileCache;
}

void TallyImageCache::setFileCache(std::shared_ptr<TallyFileCache> fileCache)
{
    QMutexLocker lock(&m_mutex);
    m_fileCache = std::move(fileCache);
}

bool TallyImageCache::removeLocked(qint64 imageId)
{
    if (!m_index.contains(imageId) || !m_fileCache)
        return false;
    // The entry is kept when the file removal fails, so the index and the folder stay in step.
    const bool removed = m_fileCache->remove(m_index.value(imageId));
    if (removed)
        forgetLocked(imageId);
    return removed;
}

void TallyImageCache::forgetLocked(qint64 imageId)
{
    m_index.remove(imageId);
    m_lru.removeAll(imageId);
}

// The back of the list is the most recently used and the front is the next to be evicted.
void TallyImageCache::useLocked(qint64 imageId)
{
    m_lru.removeAll(imageId);
    m_lru.append(imageId);
}

void TallyImageCache::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    QMutexLocker lock(&m_mutex);
    QVariantMap index;
    for (auto it = m_index.cbegin(); it != m_index.cend(); ++it)
        index.insert(QString::number(it.key()), it.value());
    QVariantList lru;
    for (const qint64 id : m_lru)
        lru.append(id);
    coder.encodeObject(index, IndexKey);
    coder.encodeInt32(m_maxImageCached, MaxImageCachedKey);
    coder.encodeObject(lru, LruKey);
    coder.encodeInt64(m_cacheUpdateTimestamp, CacheUpdateTimestampKey);
}

foundation::CodingPtr TallyImageCache::createFromCoder(foundation::KeyedUnarchiver &coder)
{
    auto cache = std::make_shared<TallyImageCache>(nullptr);
    const QVariantMap index = coder.decodeObject(IndexKey).toMap();
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        bool isId = false;
        const qint64 id = it.key().toLongLong(&isId);
        if (isId && it.value().typeId() == QMetaType::QString)
            cache->m_index.insert(id, it.value().toString());
    }
    // Order entries must name indexed ids and appear once; any others are dropped.
    for (const QVariant &id : coder.decodeObject(LruKey).toList()) {
        if (cache->m_index.contains(id.toLongLong()) && !cache->m_lru.contains(id.toLongLong()))
            cache->m_lru.append(id.toLongLong());
    }
    // A picture the order does not name is the first to go, so the capacity still holds.
    QList<qint64> unordered;
    for (const qint64 id : cache->m_index.keys()) {
        if (!cache->m_lru.contains(id))
            unordered.append(id);
    }
    // For index {1,2,3} and archived order [3,1], the order becomes [2,3,1], so 2 goes first.
    cache->m_lru = unordered + cache->m_lru;
    const qint32 capacity = coder.decodeInt32(MaxImageCachedKey);
    // A zero or negative archived capacity falls back to 40.
    cache->m_maxImageCached = capacity > 0 ? capacity : DefaultCapacity;
    cache->m_cacheUpdateTimestamp = coder.decodeInt64(CacheUpdateTimestampKey);
    return cache;
}
