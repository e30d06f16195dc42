/*
 * Builds PNG bodies: real ones drawn with QImage and saved through a buffer, and one put together
 * by hand from chunks whose header can declare any size.
 */
#include "reading/offline/PictureBytes.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

namespace picturebytes {

namespace {

QByteArray encoded(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 crc32(const QByteArray &bytes)
{
    // The CRC-32 that PNG chunks carry, computed bit by bit; 0 - (crc & 1) is all ones only when
    // the low bit is set, so the polynomial is applied without a branch.
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray chunk(const QByteArray &type, const QByteArray &data)
{
    // A chunk is the big-endian data length, the type, the data, then the CRC over type and data.
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    out += type + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(type + data), crc.data());
    return out + crc;
}

} // namespace

QColor bandColour(int band)
{
    static const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    return colours[band % 4];
}

QByteArray png(QSize size, bool noisy)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (noisy) {
        // A fixed seed gives the same bytes for the same size on every run; the top byte is forced
        // to full alpha.
        QRandomGenerator random(7);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, random.generate() | 0xff000000u);
        }
    }
    return encoded(image);
}

QByteArray bands(QSize size, bool across)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int band = 0; band < 4; ++band) {
        const QRect rect = across ? QRect(0, size.height() * band / 4, size.width(), size.height() / 4)
                                  : QRect(size.width() * band / 4, 0, size.width() / 4, size.height());
        painter.fillRect(rect, bandColour(band));
    }
    painter.end();
    return encoded(image);
}

QByteArray declaredPng(QSize declared, int totalBytes)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(declared.width()), header.data());
    qToBigEndian<quint32>(quint32(declared.height()), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // truecolour
    QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header);
    // The signature (8) and header chunk (25) make 33 bytes, and the IDAT and IEND chunks add 12
    // each besides their data, hence 24. For 4000 the padding is 3943; qMax keeps totals below 57
    // from going negative.
    bytes += chunk("IDAT", QByteArray(qMax(0, totalBytes - int(bytes.size()) - 24), 'x'));
    return bytes + chunk("IEND", {});
}

} // namespace picturebytes
