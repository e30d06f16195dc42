#include "platform/system/Pasteboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace sys {

void Pasteboard::setPngImage(const QImage &image)
{
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto *data = new QMimeData;
    data->setImageData(image);
    data->setData(QString::fromLatin1(PngType), png);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace sys
