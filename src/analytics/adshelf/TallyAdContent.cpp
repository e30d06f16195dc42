/*
 * Archives and restores an ad response's content, and pulls cached pictures into memory.
 * encodeWithCoder turns each map into a text-keyed QVariantMap through archivedMap.
 * decodeFromCoder reads them back: forEachNumberedEntry drops entries whose keys are not whole
 * numbers, and entries that codingObject does not turn into an object are left out. imageMap is
 * not archived, so decoded content starts with no pictures until cachedImageToMemory loads each id
 * that referencedImageIds lists.
 */
#include "analytics/adshelf/TallyAdContent.h"

#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdHook.h"
#include "analytics/ads/TallyAdImage.h"
#include "analytics/ads/TallyImageCache.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

const QString VersionIdKey = QStringLiteral("versionId");
const QString AdBlockMapKey = QStringLiteral("adBlockMap");
const QString CanvasMapKey = QStringLiteral("canvasMap");
const QString HookMapKey = QStringLiteral("hookMap");
const QString ThemeMapKey = QStringLiteral("themeMap");
const QString ImageCodeMapKey = QStringLiteral("imageCodeMap");

template <typename Key, typename Value, typename Encode>
QVariantMap archivedMap(const QMap<Key, Value> &map, Encode encode)
{
    QVariantMap archived;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        archived.insert(QVariant(it.key()).toString(), encode(it.value()));
    return archived;
}

// Calls `take` with each entry whose key is a whole number.
template <typename Take>
void forEachNumberedEntry(const QVariant &archived, Take take)
{
    const QVariantMap map = archived.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        bool isNumber = false;
        // "12" is taken as 12; "abc" or an empty key fails the conversion and is skipped.
        const qint64 key = it.key().toLongLong(&isNumber);
        if (isNumber)
            take(key, it.value());
    }
}

} // namespace

void TallyAdContent::cachedImageToMemory(qint64 imageId, TallyImageCache *cache)
{
    // With no cache, or a picture already in memory, nothing is read.
    if (!cache || imageMap.contains(imageId))
        return;
    const QImage image = cache->get(imageId);
    // A picture the cache lacks is not added to imageMap, so getImage later asks the cache again.
    if (image.isNull())
        return;
    auto record = std::make_shared<TallyAdImage>();
    record->setImageId(imageId);
    record->setImage(image);
    imageMap.insert(imageId, record);
}

QList<qint64> TallyAdContent::referencedImageIds() const
{
    QList<qint64> ids;
    for (const auto &block : adBlockMap)
        for (const auto &ad : block)
            ids.append(ad->imageId().toLongLong());
    for (const auto &theme : themeMap) {
        ids.append(theme->adImageId(TallyAdTheme::Orientation::Portrait).toLongLong());
        ids.append(theme->adImageId(TallyAdTheme::Orientation::Landscape).toLongLong());
    }
    // The values of imageCodeMap are already picture ids.
    ids.append(imageCodeMap.values());
    return ids;
}

void TallyAdContent::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    coder.encodeObject(versionId, VersionIdKey);
    coder.encodeObject(archivedMap(adBlockMap,
                                   [](const QList<std::shared_ptr<TallyAd>> &ads) {
                                       QVariantList list;
                                       for (const auto &ad : ads)
                                           list.append(foundation::codingValue(ad));
                                       return QVariant(list);
                                   }),
                       AdBlockMapKey);
    // canvasMap is written empty so the archive carries the key; decodeFromCoder never reads it.
    coder.encodeObject(QVariantMap(), CanvasMapKey);
    coder.encodeObject(archivedMap(hookMap, [](const auto &hook) { return foundation::codingValue(hook); }),
                       HookMapKey);
    coder.encodeObject(archivedMap(themeMap, [](const auto &theme) { return foundation::codingValue(theme); }),
                       ThemeMapKey);
    coder.encodeObject(archivedMap(imageCodeMap, [](qint64 id) { return QVariant(id); }), ImageCodeMapKey);
}

TallyAdContent TallyAdContent::decodeFromCoder(foundation::KeyedUnarchiver &coder)
{
    TallyAdContent content;
    const QVariant version = coder.decodeObject(VersionIdKey);
    // A version that cannot become a qint32 leaves versionId as an invalid QVariant.
    if (version.canConvert<qint32>())
        content.versionId = version;
    forEachNumberedEntry(coder.decodeObject(AdBlockMapKey), [&](qint64 blockId, const QVariant &ads) {
        QList<std::shared_ptr<TallyAd>> block;
        for (const QVariant &entry : ads.toList())
            if (const auto ad = foundation::codingObject<TallyAd>(entry))
                block.append(ad);
        // A block whose entries all fail to decode is still inserted, as an empty list; adWithHook
        // treats an empty block as having no ad.
        content.adBlockMap.insert(int(blockId), block);
    });
    const QVariantMap hooks = coder.decodeObject(HookMapKey).toMap();
    // Hook keys are names, so every text key is kept. That includes the empty name that
    // hookWithName falls back to.
    for (auto it = hooks.cbegin(); it != hooks.cend(); ++it)
        if (const auto hook = foundation::codingObject<TallyAdHook>(it.value()))
            content.hookMap.insert(it.key(), hook);
    forEachNumberedEntry(coder.decodeObject(ThemeMapKey), [&](qint64 themeId, const QVariant &entry) {
        if (const auto theme = foundation::codingObject<TallyAdTheme>(entry))
            content.themeMap.insert(int(themeId), theme);
    });
    forEachNumberedEntry(coder.decodeObject(ImageCodeMapKey), [&](qint64 code, const QVariant &id) {
        // A value that is not a number becomes picture id 0.
        content.imageCodeMap.insert(int(code), id.toLongLong());
    });
    return content;
}
