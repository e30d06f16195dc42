#pragma once

#include <QImage>
#include <QSize>

// Scaled copies of pictures drawn into new premultiplied-alpha bitmaps; any thread.
class BitmapDrawing {
public:
    BitmapDrawing() = delete;

    static QImage createImage(const QImage &image, int width, int height);
    static QImage thumbImageWithImage(const QImage &image, QSize size, bool clip);
};
