/*
 * Builds ad-service responses for tests as a chain of tagged chunks. Each chunk method first fills
 * a local body with the static big-endian writers. It then hands that body to raw(), which passes
 * the real body size to announcing(). announcing() appends the tag, the length and the body to
 * m_data and returns the builder, so calls chain and the chunks land in call order. A text is a
 * uint16 byte count followed by UTF-8 bytes, and each list is preceded by a count whose width
 * depends on the chunk. picture() stands apart and makes PNG bytes to put in image records.
 */
#include "analytics/AdResponseBuilder.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

namespace analyticstest {

namespace {

// Converts value to big-endian in a buffer exactly sizeof(T) wide and appends it, so the field
// width follows the argument's type. For example, number(out, quint16(258)) appends 01 02, while
// passing a qint16 or qint64 writes 2 or 8 bytes.
template <typename T>
void number(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToBigEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

} // namespace

void AdResponseBuilder::u8(QByteArray &out, quint8 value)
{
    number(out, value);
}

void AdResponseBuilder::u16(QByteArray &out, quint16 value)
{
    number(out, value);
}

void AdResponseBuilder::u32(QByteArray &out, quint32 value)
{
    number(out, value);
}

void AdResponseBuilder::i64(QByteArray &out, qint64 value)
{
    number(out, value);
}

void AdResponseBuilder::text(QByteArray &out, const QString &value)
{
    // The prefix counts UTF-8 bytes, not QChars: "é" is one QChar but is written as 00 02 C3 A9.
    const QByteArray utf8 = value.toUtf8();
    u16(out, quint16(utf8.size()));
    out.append(utf8);
}

// Writes the font as text, then the size as a 2-byte signed value, then the colour as 4 bytes with
// alpha first; the default black gives FF 00 00 00.
void AdResponseBuilder::face(QByteArray &out, const TextFace &face)
{
    text(out, face.font);
    number(out, face.size);
    u32(out, face.color);
}

// Writes two 4-byte signed values; it serves for both sizes (width, height) and points (x, y).
void AdResponseBuilder::pair(QByteArray &out, qint32 first, qint32 second)
{
    number(out, first);
    number(out, second);
}

// Fields follow one another with no separators. The cookie gets a single length byte and then its
// raw bytes. Tests also use this record alone to find an ad's exact bytes inside a full response.
QByteArray AdResponseBuilder::adRecord(const Ad &ad)
{
    QByteArray out;
    i64(out, ad.adId);
    i64(out, ad.projectId);
    text(out, ad.text);
    text(out, ad.advertiser);
    i64(out, ad.canvasId);
    i64(out, ad.imageId);
    u8(out, quint8(ad.cookie.size()));
    out.append(ad.cookie);
    return out;
}

// The wire order is id, width, height, mime, a 4-byte signed data length and then the data. This
// order is fixed here and differs from the order of the Image struct's fields.
QByteArray AdResponseBuilder::imageRecord(const Image &image)
{
    QByteArray out;
    i64(out, image.id);
    pair(out, image.width, image.height);
    text(out, image.mime);
    number(out, qint32(image.data.size()));
    out.append(image.data);
    return out;
}

// Fills an ARGB32 image with the colour and encodes it as PNG into an in-memory buffer. The buffer
// has to be open for writing before save() can write into it.
QByteArray AdResponseBuilder::picture(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

AdResponseBuilder &AdResponseBuilder::raw(quint16 tag, const QByteArray &body)
{
    // The length comes from the body itself, so the chunk is consistent. endOfMessage(), for
    // example, writes tag 264 and length 0 as 01 08 00 00 00 00, six bytes in all.
    return announcing(tag, quint32(body.size()), body);
}

// The length field is written exactly as given and is never checked against the body. Tests use
// this to announce more or fewer bytes than actually follow.
AdResponseBuilder &AdResponseBuilder::announcing(quint16 tag, quint32 length, const QByteArray &body)
{
    u16(m_data, tag);
    u32(m_data, length);
    m_data.append(body);
    return *this;
}

AdResponseBuilder &AdResponseBuilder::version(qint32 version)
{
    QByteArray body;
    // The body is a 4-byte signed value, so version(12) appends 01 02 00 00 00 04 00 00 00 0C.
    number(body, version);
    return raw(VersionTag, body);
}

// The body is the block id byte, a uint16 ad count and then the ad records back to back. A reader
// has to parse each record completely to find where the next one starts.
AdResponseBuilder &AdResponseBuilder::adBlock(quint8 blockId, const QList<Ad> &ads)
{
    QByteArray body;
    u8(body, blockId);
    u16(body, quint16(ads.size()));
    for (const Ad &ad : ads)
        body.append(adRecord(ad));
    return raw(AdBlockTag, body);
}

AdResponseBuilder &AdResponseBuilder::images(const QList<Image> &images)
{
    QByteArray body;
    u16(body, quint16(images.size()));
    for (const Image &image : images)
        body.append(imageRecord(image));
    return raw(ImagesTag, body);
}

AdResponseBuilder &AdResponseBuilder::hooks(const QList<Hook> &hooks)
{
    QByteArray body;
    // Unlike the ad and image lists, the hook count is four bytes wide.
    u32(body, quint32(hooks.size()));
    for (const Hook &hook : hooks) {
        text(body, hook.name);
        u8(body, hook.adBlockId);
        u8(body, hook.themeId);
    }
    return raw(HooksTag, body);
}

AdResponseBuilder &AdResponseBuilder::endOfMessage()
{
    return raw(EndOfMessageTag, {});
}

AdResponseBuilder &AdResponseBuilder::error(quint16 code, const QString &message)
{
    QByteArray body;
    u16(body, code);
    text(body, message);
    return raw(ErrorTag, body);
}

AdResponseBuilder &AdResponseBuilder::themes(const QList<Theme> &themes)
{
    QByteArray body;
    u8(body, quint8(themes.size()));
    for (const Theme &theme : themes) {
        u8(body, theme.id);
        text(body, theme.sellMessage);
        i64(body, theme.portraitImageId);
        i64(body, theme.landscapeImageId);
        // No count comes before the faces: each theme always writes exactly three, because
        // portraitFaces is a fixed array of three.
        for (const TextFace &textFace : theme.portraitFaces)
            face(body, textFace);
    }
    return raw(ThemesTag, body);
}

AdResponseBuilder &AdResponseBuilder::imageCodes(const QList<QPair<qint64, qint16>> &codes)
{
    QByteArray body;
    u32(body, quint32(codes.size()));
    // Each entry is an 8-byte id followed by a 2-byte signed code, 10 bytes per entry.
    for (const auto &[id, code] : codes) {
        i64(body, id);
        number(body, code);
    }
    return raw(ImageCodesTag, body);
}

AdResponseBuilder &AdResponseBuilder::properties(const Properties &properties)
{
    QByteArray body;
    // Two zero uint16 fields lead the body. The two max-shown values are one byte each, and the
    // shown-at-start values travel as text, not as numbers.
    u16(body, 0);
    u16(body, 0);
    number(body, properties.bannerRefreshSeconds);
    i64(body, properties.cacheUpdateTimestamp);
    number(body, properties.portraitAdsMaxShown);
    number(body, properties.landscapeAdsMaxShown);
    text(body, properties.portraitAdsShownAtStart);
    text(body, properties.landscapeAdsShownAtStart);
    return raw(PropertiesTag, body);
}

AdResponseBuilder &AdResponseBuilder::hookAttributes(const QString &hook, const QList<Attribute> &attributes)
{
    QByteArray body;
    u16(body, 1);
    text(body, hook);
    u16(body, quint16(attributes.size()));
    // Each attribute is a 2-byte signed key followed by an 8-byte value.
    for (const auto &[key, value] : attributes) {
        number(body, key);
        i64(body, value);
    }
    return raw(HookAttributesTag, body);
}

AdResponseBuilder &AdResponseBuilder::themeExtensions(const QList<ThemeExtension> &extensions)
{
    QByteArray body;
    u8(body, quint8(extensions.size()));
    // After the theme id and three landscape faces, each extension writes 18 pairs of 144 bytes in
    // total. These are six pairs for the portrait and landscape ad size, app image size and app
    // image position, then three text positions and three text sizes for each orientation.
    for (const ThemeExtension &extension : extensions) {
        u8(body, extension.themeId);
        for (const TextFace &textFace : extension.landscapeFaces)
            face(body, textFace);
        pair(body, extension.portraitAd.width(), extension.portraitAd.height());
        pair(body, extension.portraitAppImage.width(), extension.portraitAppImage.height());
        pair(body, extension.portraitAppImageAt.x(), extension.portraitAppImageAt.y());
        pair(body, extension.landscapeAd.width(), extension.landscapeAd.height());
        pair(body, extension.landscapeAppImage.width(), extension.landscapeAppImage.height());
        pair(body, extension.landscapeAppImageAt.x(), extension.landscapeAppImageAt.y());
        for (const QPoint &at : extension.portraitTextAt)
            pair(body, at.x(), at.y());
        for (const QSize &size : extension.portraitTextSize)
            pair(body, size.width(), size.height());
        for (const QPoint &at : extension.landscapeTextAt)
            pair(body, at.x(), at.y());
        for (const QSize &size : extension.landscapeTextSize)
            pair(body, size.width(), size.height());
    }
    return raw(ThemeExtensionTag, body);
}

} // namespace analyticstest
