#include "support/ChildTestProcess.h"

#include <QCoreApplication>
#include <QStringList>

namespace testsupport {

namespace {
constexpr const char *ParentFoldersVariable = "QUILLFEED_PARENT_FOLDERS";
const QStringList Folders = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
} // namespace

ChildTestProcess::Result ChildTestProcess::run(const QString &gtestFilter, const QMap<QString, QString> &environment,
                                               int timeoutMs)
{
    QStringList parentFolders;
    for (const QString &name : Folders)
        parentFolders.append(qEnvironmentVariable(name.toUtf8()));
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    childEnvironment.insert(ParentFoldersVariable, parentFolders.join('\n'));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        childEnvironment.insert(it.key(), it.value());

    QProcess child;
    child.setProcessEnvironment(childEnvironment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + gtestFilter});
    Result result;
    result.finished = child.waitForFinished(timeoutMs);
    if (!result.finished) {
        child.kill();
        child.waitForFinished();
    }
    result.exitStatus = child.exitStatus();
    result.exitCode = child.exitCode();
    result.output = child.readAll();
    return result;
}

bool ChildTestProcess::enterParentFolders()
{
    const QStringList parentFolders = qEnvironmentVariable(ParentFoldersVariable).split('\n');
    if (parentFolders.size() != Folders.size())
        return false;
    for (qsizetype i = 0; i < Folders.size(); ++i)
        qputenv(Folders.at(i).toUtf8(), parentFolders.at(i).toUtf8());
    return true;
}

} // namespace testsupport
