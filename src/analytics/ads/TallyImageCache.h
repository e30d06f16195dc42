#pragma once

#include "analytics/ads/TallyFileCache.h"
#include "platform/foundation/Coding.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QMutex>

// Ad pictures kept through the file cache, at most 40, the least recently used dropped first.
// Its time stamp and its picture ids travel in every report. Safe from any thread; it works on
// files, so keep it off the main thread.
class TallyImageCache : public foundation::Coding {
public:
    static inline const QString ClassName = QStringLiteral("TallyImageCache");
    static inline const QString CachePrefix = QStringLiteral("imageCache");
    static constexpr qint32 DefaultCapacity = 40;

    // The shared cache: the one the file cache holds under "imageCache", else a new empty one,
    // in which case the whole cache folder is cleared first.
    static std::shared_ptr<TallyImageCache> createInstanceWithFileCache(std::shared_ptr<TallyFileCache> fileCache);
    static std::shared_ptr<TallyImageCache> recreateInstanceWithFileCache(std::shared_ptr<TallyFileCache> fileCache);
    static std::shared_ptr<TallyImageCache> instance();
    static void destroyInstance();

    explicit TallyImageCache(std::shared_ptr<TallyFileCache> fileCache);

    // An id already held is saved again in place; a new one beyond the capacity first drops the
    // least recently used picture.
    void save(const QImage &image, qint64 imageId);
    // The picture, which becomes the most recently used; a null image when it is not held or
    // its file is gone (it is then forgotten).
    QImage get(qint64 imageId);
    bool remove(qint64 imageId);
    void setAsMostRecentlyUsed(qint64 imageId);
    QList<qint64> storedIds() const;
    // "flurryImage" followed by the id.
    static QString imageIdToFileName(qint64 imageId);

    qint64 cacheUpdateTimestamp() const;
    void setCacheUpdateTimestamp(qint64 timestamp);
    std::shared_ptr<TallyFileCache> fileCache() const;
    void setFileCache(std::shared_ptr<TallyFileCache> fileCache);

    QString archivedClassName() const override { return ClassName; }
    // The index is archived with the ids as texts, which is how archives key their dictionaries.
    void encodeWithCoder(foundation::KeyedArchiver &coder) const override;
    static foundation::CodingPtr createFromCoder(foundation::KeyedUnarchiver &coder);

private:
    bool removeLocked(qint64 imageId);
    void forgetLocked(qint64 imageId);
    void useLocked(qint64 imageId);

    mutable QMutex m_mutex;
    std::shared_ptr<TallyFileCache> m_fileCache;
    QMap<qint64, QString> m_index;
    qint32 m_maxImageCached = DefaultCapacity;
    QList<qint64> m_lru;
    qint64 m_cacheUpdateTimestamp = 0;
};
