#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>

namespace analyticstest {

// Writes tagged ad responses the way the ad service does: chunks of a uint16 tag, a uint32
// length and a big-endian body. Each call appends one chunk; raw() and announcing() make chunks
// that lie about themselves.
class AdResponseBuilder {
public:
    struct TextFace {
        QString font = QStringLiteral("Helvetica");
        qint16 size = 12;
        QRgb color = 0xFF000000;
    };
    struct Ad {
        qint64 adId = 0;
        qint64 projectId = 0;
        QString text{};
        QString advertiser{};
        qint64 canvasId = 0;
        qint64 imageId = 0;
        QByteArray cookie{};
    };
    struct Image {
        qint64 id = 0;
        QByteArray data{};
        qint32 width = 0;
        qint32 height = 0;
        QString mime = QStringLiteral("image/png");
    };
    struct Hook {
        QString name{};
        quint8 adBlockId = 0;
        quint8 themeId = 0;
    };
    // Texts in the response's order: sell message, app name, advertiser.
    struct Theme {
        quint8 id = 0;
        QString sellMessage{};
        qint64 portraitImageId = 0;
        qint64 landscapeImageId = 0;
        std::array<TextFace, 3> portraitFaces{};
    };
    struct ThemeExtension {
        quint8 themeId = 0;
        std::array<TextFace, 3> landscapeFaces{};
        QSize portraitAd{};
        QSize portraitAppImage{};
        QPoint portraitAppImageAt{};
        QSize landscapeAd{};
        QSize landscapeAppImage{};
        QPoint landscapeAppImageAt{};
        std::array<QPoint, 3> portraitTextAt{};
        std::array<QSize, 3> portraitTextSize{};
        std::array<QPoint, 3> landscapeTextAt{};
        std::array<QSize, 3> landscapeTextSize{};
    };
    struct Properties {
        qint32 bannerRefreshSeconds = 20;
        qint64 cacheUpdateTimestamp = 0;
        qint8 portraitAdsMaxShown = 5;
        qint8 landscapeAdsMaxShown = 3;
        QString portraitAdsShownAtStart = QStringLiteral("2.5");
        QString landscapeAdsShownAtStart = QStringLiteral("0.75");
    };
    using Attribute = QPair<qint16, qint64>;

    static constexpr quint16 VersionTag = 258, AdBlockTag = 259, ImagesTag = 262, HooksTag = 263,
                             EndOfMessageTag = 264, ErrorTag = 265, ThemesTag = 266, ImageCodesTag = 268,
                             PropertiesTag = 269, HookAttributesTag = 270, ThemeExtensionTag = 271;
    static constexpr qint16 ClickActionKey = 0x0701;

    AdResponseBuilder &version(qint32 version);
    AdResponseBuilder &adBlock(quint8 blockId, const QList<Ad> &ads);
    AdResponseBuilder &images(const QList<Image> &images);
    AdResponseBuilder &hooks(const QList<Hook> &hooks);
    AdResponseBuilder &endOfMessage();
    AdResponseBuilder &error(quint16 code, const QString &message);
    AdResponseBuilder &themes(const QList<Theme> &themes);
    AdResponseBuilder &imageCodes(const QList<QPair<qint64, qint16>> &codes);
    AdResponseBuilder &properties(const Properties &properties);
    AdResponseBuilder &hookAttributes(const QString &hook, const QList<Attribute> &attributes);
    AdResponseBuilder &themeExtensions(const QList<ThemeExtension> &extensions);
    // A chunk with any tag and body.
    AdResponseBuilder &raw(quint16 tag, const QByteArray &body);
    // A chunk whose length field says `length`, whatever the body holds.
    AdResponseBuilder &announcing(quint16 tag, quint32 length, const QByteArray &body);

    QByteArray data() const { return m_data; }

    // The body writers, for chunks a test assembles itself.
    static void u8(QByteArray &out, quint8 value);
    static void u16(QByteArray &out, quint16 value);
    static void u32(QByteArray &out, quint32 value);
    static void i64(QByteArray &out, qint64 value);
    static void text(QByteArray &out, const QString &value);
    static QByteArray adRecord(const Ad &ad);
    static QByteArray imageRecord(const Image &image);

    // A PNG of one colour.
    static QByteArray picture(QSize size, QColor color);

private:
    static void face(QByteArray &out, const TextFace &face);
    static void pair(QByteArray &out, qint32 first, qint32 second);

    QByteArray m_data;
};

} // namespace analyticstest
