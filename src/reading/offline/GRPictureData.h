#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// Pictures from the network, read safely: only bitmap formats, the header read first, and only a
// picture whose declared size passes the caps below is ever decoded. Safe on any thread.
class GRPictureData {
public:
    static constexpr int MaximumSide = 16384;
    static constexpr qint64 MaximumPixels = 50'000'000;

    // The declared size of a picture in a format we read; nothing for anything else or beyond
    // the caps.
    static std::optional<QSize> pictureSize(const QByteArray &data);
    static std::optional<QSize> pictureFileSize(const QString &path);
    // The decoded picture, scaled down to fit a square of `largestSide` pixels when one is given;
    // null when pictureSize() says no or the data does not decode.
    static QImage decode(const QByteArray &data, int largestSide = 0);
    // The picture of a file decoded at a reduced size whose shorter side is at least `shortSide`
    // (the whole size when it is smaller); null as above.
    static QImage decodeFileForSide(const QString &path, int shortSide);

private:
    static bool withinCaps(const QSize &size);
};
