/*
 * Writes a picture as a new PNG file in the user's pictures folder on a pool thread, then reports
 * the written path back on the main thread. saveImage reads the folder on the calling thread.
 * write then creates the folder if needed, picks an unused name with freshPath and saves through
 * QSaveFile, so a failed save leaves no partial file under that name. Any failure yields an empty
 * path.
 */
#include "platform/system/PhotoAlbum.h"

#include "platform/foundation/Dispatch.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

namespace sys {

namespace {

// A name of its own: an existing picture is never overwritten.
QString freshPath(const QDir &dir)
{
    // The stem is the local time to the second, so two saves in the same second differ only by the
    // counter suffix, for example "… 12.00.05.png" and then "… 12.00.05 (2).png".
    const QString stem = QStringLiteral("Quillfeed ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString path = dir.filePath(stem + QStringLiteral(".png"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).png").arg(stem).arg(n));
    return path;
}

QString write(const QImage &image, const QString &folder)
{
    // A null image, an empty folder or a folder that cannot be created gives an empty path before
    // any file is touched.
    if (image.isNull() || folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    const QString path = freshPath(QDir(folder));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return {};
    return path;
}

} // namespace

QString PhotoAlbum::folder()
{
    const QString configured = qEnvironmentVariable("XDG_PICTURES_DIR");
    if (!configured.isEmpty())
        return configured;
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

void PhotoAlbum::saveImage(const QImage &image, Completion done)
{
    // The folder is read before the hop to the pool thread, and the image and target are captured
    // by value into the task.
    const QString target = folder();
    QThreadPool::globalInstance()->start([image, target, done = std::move(done)] {
        const QString path = write(image, target);
        // done runs on the main thread even when write failed, and then gets the empty path.
        foundation::runOnMainThread([done, path] {
            if (done)
                done(path);
        });
    });
}

} // namespace sys
