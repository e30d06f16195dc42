#pragma once

#include <QByteArray>
#include <QImage>

// Pictures of the ad side travel in archives as PNG bytes.
class TallyPngData {
public:
    TallyPngData() = delete;

    static QByteArray fromImage(const QImage &image);
    // A null image for bytes that are no picture.
    static QImage toImage(const QByteArray &bytes);
};
