/*
 * Finds resource files under a bundle folder and reads Info.plist only on the first key lookup.
 * The main bundle's folder is fixed on first use, taken from the environment variable or from the
 * executable's folder.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace foundation {

namespace {
QString mainBundlePath()
{
    // An empty variable counts as unset, and a relative path is made absolute against the working
    // directory.
    const QString overridden = qEnvironmentVariable("QUILLFEED_BUNDLE");
    if (!overridden.isEmpty())
        return QDir(overridden).absolutePath();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources"));
}
} // namespace

const Bundle &Bundle::mainBundle()
{
    static const Bundle bundle(mainBundlePath());
    return bundle;
}

Bundle::Bundle(QString path) : m_path(std::move(path)) {}

QString Bundle::pathForResource(const QString &name, const QString &type,
                                const QString &subdirectory) const
{
    if (name.isEmpty())
        return {};
    const QString fileName = type.isEmpty() ? name : name + QLatin1Char('.') + type;
    QDir folder(m_path);
    // A missing subdirectory gives no path, rather than searching the bundle root.
    if (!subdirectory.isEmpty() && !folder.cd(subdirectory))
        return {};
    const QFileInfo file(folder.filePath(fileName));
    return file.isFile() ? file.absoluteFilePath() : QString();
}

QVariant Bundle::objectForInfoDictionaryKey(const QString &key) const
{
    if (!m_infoRead) {
        // This is set before reading, so a missing Info.plist, or one that reads as no map, is not
        // tried again, and every key then answers null.
        m_infoRead = true;
        const QString path = pathForResource(QStringLiteral("Info"), QStringLiteral("plist"));
        if (!path.isEmpty())
            m_info = PropertyList::readFile(path).toMap();
    }
    return m_info.value(key);
}

} // namespace foundation
