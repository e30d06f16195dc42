/*
 * Runs this same test binary again as a child process, limited by a gtest filter to the child's
 * cases, and passes it the parent's home and XDG folders so that both processes use the same
 * files. The four folder variables travel as one newline-joined variable, and the child's
 * enterParentFolders() splits them back by position. run() is start(), a blocking wait and
 * resultOf() in sequence. A parent that must keep its event loop running calls start() itself and
 * later calls resultOf(), which kills a child that is still running.
 */
#include "support/ChildTestProcess.h"

#include "platform/foundation/SerialFileWriter.h"

#include <QCoreApplication>
#include <QStringList>

namespace testsupport {

namespace {
constexpr const char *ParentFoldersVariable = "QUILLFEED_PARENT_FOLDERS";
// The order matters: enterParentFolders() restores each value by its index in this list.
const QStringList Folders = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
} // namespace

ChildTestProcess::Result ChildTestProcess::run(const QString &gtestFilter, const QMap<QString, QString> &environment,
                                               int timeoutMs)
{
    const std::unique_ptr<QProcess> child = start(gtestFilter, environment);
    child->waitForFinished(timeoutMs);
    return resultOf(*child);
}

std::unique_ptr<QProcess> ChildTestProcess::start(const QString &gtestFilter, const QMap<QString, QString> &environment)
{
    QStringList parentFolders;
    for (const QString &name : Folders)
        parentFolders.append(qEnvironmentVariable(name.toUtf8()));
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    childEnvironment.insert(ParentFoldersVariable, parentFolders.join('\n'));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        childEnvironment.insert(it.key(), it.value());

    // The child reads the settings this process saved.
    foundation::SerialFileWriter::sharedInstance().flush();
    auto child = std::make_unique<QProcess>();
    child->setProcessEnvironment(childEnvironment);
    // With merged channels, `output` holds the child's stdout and stderr in the order they were
    // written.
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + gtestFilter});
    return child;
}

ChildTestProcess::Result ChildTestProcess::resultOf(QProcess &child)
{
    Result result;
    // A child that failed to start is also NotRunning, so that case is excluded separately.
    // `finished` is also false after a timeout.
    result.finished = child.state() == QProcess::NotRunning && child.error() != QProcess::FailedToStart;
    if (!result.finished) {
        child.kill();
        // The wait after kill() lets the exit status, code and output below describe the ended
        // process.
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
    // In a plain run the variable is unset, and splitting an empty string gives one element, not
    // four, so this returns false.
    if (parentFolders.size() != Folders.size())
        return false;
    for (qsizetype i = 0; i < Folders.size(); ++i)
        qputenv(Folders.at(i).toUtf8(), parentFolders.at(i).toUtf8());
    return true;
}

} // namespace testsupport
