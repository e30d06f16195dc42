#pragma once

#include <QImage>

namespace sys {

// The general pasteboard: the desktop's clipboard.
class Pasteboard {
public:
    static constexpr const char *PngType = "image/png";

    // Puts the picture on the clipboard as PNG data (and as a picture for programs that take one).
    static void setPngImage(const QImage &image);
};

} // namespace sys
