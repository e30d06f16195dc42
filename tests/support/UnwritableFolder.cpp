/*
 * Replaces a folder with a plain file of the same name, so nothing can be created inside it. The
 * file is deleted once, on release or on destruction.
 */
#include "support/UnwritableFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <utility>

namespace testsupport {

UnwritableFolder::UnwritableFolder(QString path) : m_path(std::move(path))
{
    EXPECT_TRUE(QDir(m_path).removeRecursively()) << qPrintable(m_path);
    QFile inTheWay(m_path);
    EXPECT_TRUE(inTheWay.open(QIODevice::WriteOnly)) << qPrintable(m_path);
}

UnwritableFolder::~UnwritableFolder()
{
    release();
}

void UnwritableFolder::release()
{
    // exchange makes release idempotent, so the destructor does not remove the file a second time.
    if (!std::exchange(m_released, true)) {
        EXPECT_TRUE(QFile::remove(m_path)) << qPrintable(m_path);
    }
}

} // namespace testsupport
