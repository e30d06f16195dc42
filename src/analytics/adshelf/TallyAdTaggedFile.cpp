/*
 * Decodes a binary tagged ad response into the shared TallyAdContent. processTaggedFile walks the
 * tag and length headers and hands each body to processTaggedFileChunk as its own reader.
 * processTaggedFileChunk dispatches by tag to one reader per chunk kind, and the listener hears
 * end-of-message and error chunks. Ads, themes and image codes refer to images by id and pass each
 * id to the content's cachedImageToMemory with the image cache. Aux hook info and theme extensions
 * only amend hooks and themes already in the content, so they take effect only when their base
 * chunk came earlier in the response.
 */
#include "analytics/adshelf/TallyAdTaggedFile.h"

#include "analytics/TallyUtil.h"
#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdHook.h"
#include "analytics/ads/TallyAdImage.h"
#include "analytics/ads/TallyAdProperties.h"
#include "analytics/ads/TallyImageCache.h"
#include "analytics/adshelf/TallyAdResponseReader.h"

#include <QBuffer>
#include <QImageReader>

namespace {

using Orientation = TallyAdTheme::Orientation;
using Text = TallyAdTheme::Text;
using Dimension = TallyAdTheme::Dimension;

// The order in which the response lists the three texts of an orientation.
constexpr Text TextOrder[] = {Text::SellMessage, Text::AppName, Text::Advertiser};
// Portrait comes before landscape: every per-orientation field of a theme or theme extension
// record is read in this order.
constexpr Orientation Orientations[] = {Orientation::Portrait, Orientation::Landscape};

// Reads one text's face in wire order: font name, a 16-bit size, then a colour. Callers test ok()
// only after the whole record, and that test decides whether the record is kept.
void readTextFace(TallyAdResponseReader &reader, TallyAdTextStyle &style)
{
    style.setFont(reader.readText());
    style.setFontSize(int(reader.readInt16()));
    style.setFontColor(reader.readColor());
}

// Reads width and then height as two 32-bit ints into a new shared dimension.
std::shared_ptr<TallyAdDimension> readDimension(TallyAdResponseReader &reader)
{
    auto dimension = std::make_shared<TallyAdDimension>();
    dimension->setWidth(reader.readInt32());
    dimension->setHeight(reader.readInt32());
    return dimension;
}

// Reads x and then y as two 32-bit ints into a new shared location.
std::shared_ptr<TallyAdLocation> readLocation(TallyAdResponseReader &reader)
{
    auto location = std::make_shared<TallyAdLocation>();
    location->setX(reader.readInt32());
    location->setY(reader.readInt32());
    return location;
}

// Returns the theme's style for this orientation and text. When the theme has none, it makes an
// empty one and stores it, so callers can set parts of it without a null check.
std::shared_ptr<TallyAdTextStyle> styleOf(TallyAdTheme &theme, Orientation orientation, Text text)
{
    auto style = theme.textStyle(orientation, text);
    if (!style) {
        style = std::make_shared<TallyAdTextStyle>();
        theme.setTextStyle(orientation, text, style);
    }
    return style;
}

// Decodes image bytes with Qt's image reader. The size is taken from the image header first, so an
// unreadable or oversized picture yields a null QImage without being decoded. For example,
// 1024x800 decodes, but 1025x10 returns null.
QImage decodedPicture(QByteArrayView bytes)
{
    // QBuffer works on a QByteArray it can point to, so the view is copied into a local array that
    // lives as long as the reader.
    QByteArray data = bytes.toByteArray();
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > TallyAdTaggedFile::LargestPictureSide
        || size.height() > TallyAdTaggedFile::LargestPictureSide)
        return {};
    return reader.read();
}

} // namespace

// content is held by reference and must outlive this object. imageCache may be null, in which case
// saving pictures and updating the cache timestamp are skipped.
TallyAdTaggedFile::TallyAdTaggedFile(TallyAdContent &content, TallyImageCache *imageCache, Listener listener)
    : m_content(content), m_imageCache(imageCache), m_listener(std::move(listener))
{
}

// Reads chunks until the reader is at its end. Only an incomplete tag or length header stops the
// loop; the chunk readers return nothing, so a bad body does not stop later chunks from being
// read.
void TallyAdTaggedFile::processTaggedFile(const QByteArray &bytes)
{
    TallyAdResponseReader response(bytes);
    while (!response.atEnd()) {
        const quint16 tag = response.readUint16();
        const quint32 length = response.readUint32();
        // Both header fields are read before the check, so a truncated header is never acted on.
        if (!response.ok())
            return;
        TallyAdResponseReader block = response.take(length);
        processTaggedFileChunk(tag, block);
    }
}

// Unknown tags reach the default case and are ignored. End-of-message does not stop the parse, so
// any chunks after it are still read into the same content.
void TallyAdTaggedFile::processTaggedFileChunk(quint16 tag, TallyAdResponseReader &block)
{
    switch (tag) {
    case Version:
        return processVersionChunk(block);
    case AdBlock:
        return processAdChunk(block);
    case Images:
        return processImageChunk(block);
    case Hooks:
        return processHookChunk(block);
    // Both listener callbacks are optional and are tested before they are called.
    case EndOfMessage:
        if (m_listener.endOfMessage)
            m_listener.endOfMessage(m_content);
        return;
    case Error:
        if (m_listener.error)
            m_listener.error();
        return;
    case Themes:
        return processAdThemeChunk(block);
    case AuxImageInfo:
        return processAuxImageInfoChunk(block);
    case Properties:
        return processPropertyChunk(block);
    case AuxHookInfo:
        return processAuxHookInfoChunk(block);
    case ThemeExtension:
        return processAdThemeExtensionChunk(block);
    default:
        return;
    }
}

// The version is stored only when all four bytes were there.
void TallyAdTaggedFile::processVersionChunk(TallyAdResponseReader &block)
{
    const qint32 version = block.readInt32();
    if (block.ok())
        m_content.versionId = version;
}

// Replaces the ad list of one block id with the ads of this chunk. The list is cleared before
// reading, so a chunk cut short leaves only the ads read before the break.
void TallyAdTaggedFile::processAdChunk(TallyAdResponseReader &block)
{
    // The block id is a single byte, so at most 256 block ids exist.
    const int blockId = block.readUint8();
    const quint16 count = block.readUint16();
    if (!block.ok())
        return;
    QList<std::shared_ptr<TallyAd>> &ads = m_content.adBlockMap[blockId];
    ads.clear();
    for (quint16 i = 0; i < count; ++i) {
        auto ad = std::make_shared<TallyAd>();
        ad->setAdId(block.readInt64());
        ad->setProjectId(block.readInt64());
        ad->setAdText(block.readText());
        ad->setAdvertiser(block.readText());
        ad->setCanvasId(block.readInt64());
        const qint64 imageId = block.readInt64();
        ad->setImageId(imageId);
        // The cookie length is a single byte, so a cookie holds at most 255 bytes.
        const quint8 cookieSize = block.readUint8();
        ad->setAdCookieSize(int(cookieSize));
        ad->setAdCookie(block.readBytes(cookieSize).toByteArray());
        // An incomplete ad is dropped together with every ad after it in this chunk.
        if (!block.ok())
            return;
        ads.append(ad);
        // The ad's image is requested only once the ad has been kept.
        m_content.cachedImageToMemory(imageId, m_imageCache);
    }
}

// Each record holds an id, width, height, MIME type and a length-prefixed data blob. An image with
// id 0 is read past without being stored. A negative id or an incomplete record ends the chunk.
void TallyAdTaggedFile::processImageChunk(TallyAdResponseReader &block)
{
    const quint16 count = block.readUint16();
    for (quint16 i = 0; i < count && block.ok(); ++i) {
        auto image = std::make_shared<TallyAdImage>();
        const qint64 imageId = block.readInt64();
        image->setImageId(imageId);
        image->setWidth(block.readInt32());
        image->setHeight(block.readInt32());
        image->setMimeFormat(block.readText());
        const qint32 size = block.readInt32();
        image->setImageDataSize(size);
        const QByteArrayView data = block.readBytes(size);
        if (!block.ok() || imageId < 0)
            return;
        // Continuing keeps the reader aligned at the next record, because the whole blob has
        // already been read.
        if (imageId == 0)
            continue;
        image->setImage(decodedPicture(data));
        // A later image with the same id replaces an earlier one. An oversized picture is stored
        // as a null image.
        m_content.imageMap.insert(imageId, image);
        if (m_imageCache)
            m_imageCache->save(image->image(), imageId);
    }
}

// Hooks are keyed by name, so a later hook with the same name replaces an earlier one.
void TallyAdTaggedFile::processHookChunk(TallyAdResponseReader &block)
{
    const quint32 count = block.readUint32();
    for (quint32 i = 0; i < count && block.ok(); ++i) {
        auto hook = std::make_shared<TallyAdHook>();
        hook->setName(block.readText());
        hook->setAdBlockId(int(block.readUint8()));
        hook->setThemeId(int(block.readUint8()));
        // A name that is not text cannot be looked up.
        if (block.ok() && !hook->name().isNull())
            m_content.hookMap.insert(hook->name(), hook);
    }
}

// Each record holds a theme id byte, the sell message, the portrait and then landscape image ids,
// then the three portrait text faces in TextOrder.
void TallyAdTaggedFile::processAdThemeChunk(TallyAdResponseReader &block)
{
    const quint8 count = block.readUint8();
    for (quint8 i = 0; i < count && block.ok(); ++i) {
        auto theme = std::make_shared<TallyAdTheme>();
        const int themeId = block.readUint8();
        theme->setThemeId(themeId);
        theme->setSellMessage(block.readText());
        for (const Orientation orientation : Orientations)
            theme->setAdImageId(orientation, block.readInt64());
        for (const Text text : TextOrder)
            readTextFace(block, *theme->textStyle(Orientation::Portrait, text));
        if (!block.ok())
            return;
        m_content.themeMap.insert(themeId, theme);
        for (const Orientation orientation : Orientations)
            m_content.cachedImageToMemory(theme->adImageId(orientation).toLongLong(), m_imageCache);
    }
}

// Maps a 16-bit code to an image id. A later record with the same code replaces the earlier
// mapping.
void TallyAdTaggedFile::processAuxImageInfoChunk(TallyAdResponseReader &block)
{
    const quint32 count = block.readUint32();
    for (quint32 i = 0; i < count && block.ok(); ++i) {
        const qint64 imageId = block.readInt64();
        const qint16 code = block.readInt16();
        if (!block.ok())
            return;
        m_content.imageCodeMap.insert(code, imageId);
        m_content.cachedImageToMemory(imageId, m_imageCache);
    }
}

void TallyAdTaggedFile::processPropertyChunk(TallyAdResponseReader &block)
{
    // A leading 16-bit field is read past; its value is not used.
    block.readUint16();
    block.readUint16(); // the banner rotation, which nothing uses
    const qint32 refresh = block.readInt32();
    const qint64 cacheUpdate = block.readInt64();
    const qint8 portraitMax = block.readInt8();
    const qint8 landscapeMax = block.readInt8();
    const QString portraitAtStart = block.readText();
    const QString landscapeAtStart = block.readText();
    // Nothing is applied unless the whole chunk was read, so properties never change partly.
    if (!block.ok())
        return;
    TallyAdProperties::setBannerRefreshInSeconds(refresh);
    TallyAdProperties::setCacheUpdateTimestamp(cacheUpdate);
    if (m_imageCache)
        m_imageCache->setCacheUpdateTimestamp(TallyAdProperties::getCacheUpdateTimestamp());
    TallyAdProperties::setPortraitAdsMaxShown(int(portraitMax));
    TallyAdProperties::setLandscapeAdsMaxShown(int(landscapeMax));
    // The two start counts arrive as text and are converted to numbers.
    TallyAdProperties::setPortraitAdsShownAtStart(TallyUtil::convertStrToNum(portraitAtStart));
    TallyAdProperties::setLandscapeAdsShownAtStart(TallyUtil::convertStrToNum(landscapeAtStart));
}

// Each record holds a hook name and a list of key and value attributes. Only ClickActionKey is
// kept, and if it repeats, the last one wins. The action is applied only to a hook already read
// from a Hooks chunk.
void TallyAdTaggedFile::processAuxHookInfoChunk(TallyAdResponseReader &block)
{
    const quint16 count = block.readUint16();
    for (quint16 i = 0; i < count && block.ok(); ++i) {
        const QString name = block.readText();
        const quint16 attributes = block.readUint16();
        // This stays invalid unless the key appears, which tells an absent action apart from an
        // action of 0.
        QVariant clickAction;
        for (quint16 a = 0; a < attributes && block.ok(); ++a) {
            const qint16 key = block.readInt16();
            const qint64 value = block.readInt64();
            if (key == ClickActionKey)
                clickAction = value;
        }
        if (!block.ok())
            return;
        const auto hook = m_content.hookMap.value(name);
        if (hook && clickAction.isValid())
            hook->setClickAction(clickAction);
    }
}

// Each record holds a theme id, three landscape text faces, and then for each orientation the ad
// size, app image size and app image location. Then, for each orientation, come the three text
// locations followed by the three text sizes.
void TallyAdTaggedFile::processAdThemeExtensionChunk(TallyAdResponseReader &block)
{
    const quint8 count = block.readUint8();
    for (quint8 i = 0; i < count && block.ok(); ++i) {
        const int themeId = block.readUint8();
        // Read whole into a scratch theme, then taken over by the theme it names, if any.
        TallyAdTheme read;
        for (const Text text : TextOrder)
            readTextFace(block, *read.textStyle(Orientation::Landscape, text));
        for (const Orientation orientation : Orientations) {
            read.setDimension(orientation, Dimension::Ad, readDimension(block));
            read.setDimension(orientation, Dimension::AppImage, readDimension(block));
            read.setAppImageLocation(orientation, readLocation(block));
        }
        for (const Orientation orientation : Orientations) {
            for (const Text text : TextOrder)
                read.textStyle(orientation, text)->setLocation(readLocation(block));
            for (const Text text : TextOrder)
                read.textStyle(orientation, text)->setDimension(readDimension(block));
        }
        const auto theme = m_content.themeMap.value(themeId);
        // An incomplete record ends the chunk through the loop condition. A record naming an
        // unknown theme is only skipped, and the next record is read.
        if (!block.ok() || !theme)
            continue;
        for (const Orientation orientation : Orientations) {
            for (const Dimension dimension : {Dimension::Ad, Dimension::AppImage})
                theme->setDimension(orientation, dimension, read.dimension(orientation, dimension));
            theme->setAppImageLocation(orientation, read.appImageLocation(orientation));
        }
        for (const Text text : TextOrder) {
            // Landscape styles are replaced whole by the scratch ones. Portrait styles keep the
            // faces read from the Themes chunk and only receive location and size, with a portrait
            // style created when the theme lacks one.
            theme->setTextStyle(Orientation::Landscape, text, read.textStyle(Orientation::Landscape, text));
            const auto portrait = styleOf(*theme, Orientation::Portrait, text);
            portrait->setLocation(read.textStyle(Orientation::Portrait, text)->location());
            portrait->setDimension(read.textStyle(Orientation::Portrait, text)->dimension());
        }
    }
}
