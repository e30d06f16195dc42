#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <memory>

namespace testsupport {

// The child half of a test: this test binary started again with a filter that selects the
// child's cases, in the parent's home and XDG folders, so both halves see the same files.
class ChildTestProcess {
public:
    struct Result {
        bool finished = false;
        QProcess::ExitStatus exitStatus = QProcess::CrashExit;
        int exitCode = -1;
        QByteArray output;
    };

    // Runs the child and waits for it to end; `environment` adds variables for the child.
    static Result run(const QString &gtestFilter, const QMap<QString, QString> &environment = {},
                      int timeoutMs = 60000);
    // Starts the child and returns at once, for a parent that keeps its event loop running.
    static std::unique_ptr<QProcess> start(const QString &gtestFilter, const QMap<QString, QString> &environment = {});
    // What a started child did; it is killed when it has not ended yet.
    static Result resultOf(QProcess &child);
    // In the child, first of all: moves into the parent's folders. False when the case was not
    // started by its parent (a plain run of the whole binary), which should then skip it.
    static bool enterParentFolders();
};

} // namespace testsupport
