#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace sys {

// The desktop's photo album: the user's pictures folder (XDG_PICTURES_DIR, else the desktop's
// pictures location). A picture is written as a new PNG file there off the main thread; `done`
// runs on the main thread with the file's path, or an empty path when nothing could be written.
class PhotoAlbum {
public:
    using Completion = std::function<void(const QString &path)>;

    static QString folder();
    static void saveImage(const QImage &image, Completion done = {});
};

} // namespace sys
