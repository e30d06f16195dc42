#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>

class TallyAd;
class TallyAdHook;
class TallyAdImage;
class TallyAdTheme;
class TallyImageCache;
namespace foundation {
class KeyedArchiver;
class KeyedUnarchiver;
}

// What an ad response delivered: the ads of each ad block in rotation order, the hooks by name,
// the themes, the picture ids by code, the pictures held in memory and the response's version.
// The pictures in memory are not archived.
struct TallyAdContent {
    QVariant versionId;
    QMap<int, QList<std::shared_ptr<TallyAd>>> adBlockMap;
    QMap<qint64, std::shared_ptr<TallyAdImage>> imageMap;
    QMap<QString, std::shared_ptr<TallyAdHook>> hookMap;
    QMap<int, std::shared_ptr<TallyAdTheme>> themeMap;
    QMap<int, qint64> imageCodeMap;

    // Brings the cache's picture of the id into memory, when the cache holds it and memory not.
    void cachedImageToMemory(qint64 imageId, TallyImageCache *cache);
    // Every picture an ad, a theme or an image code names.
    QList<qint64> referencedImageIds() const;

    // The maps under the archive keys of the parser. Archives key their dictionaries by text, so
    // numeric ids travel as their decimal text; canvasMap is always empty.
    void encodeWithCoder(foundation::KeyedArchiver &coder) const;
    // Entries of the wrong kind are left out.
    static TallyAdContent decodeFromCoder(foundation::KeyedUnarchiver &coder);
};
