/*
 * Helps with tests of damaged store files. overwriteMiddle() corrupts a file in place with
 * reproducible noise, and movedAsideStores() finds the copies a store was moved aside to.
 */
#include "support/DamagedFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace testsupport {

bool overwriteMiddle(const QString &path, qint64 length)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() < length)
        return false;
    QByteArray noise(length, 0);
    // The fixed seed makes every damaged file carry identical bytes from run to run.
    QRandomGenerator generator(47);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / qsizetype(sizeof(quint32)));
    // The block is centred: a 200 KiB file with length 64 KiB is written from offset 68 KiB.
    return file.seek((file.size() - length) / 2) && file.write(noise) == length && file.flush();
}

QStringList movedAsideStores(const QString &path)
{
    const QFileInfo store(path);
    QStringList stores;
    for (const QFileInfo &moved : store.dir().entryInfoList({store.fileName() + ".damaged-*"}, QDir::Files)) {
        // Skips the journal files moved along with the store.
        if (!moved.fileName().endsWith("-wal") && !moved.fileName().endsWith("-shm"))
            stores.append(moved.filePath());
    }
    return stores;
}

} // namespace testsupport
