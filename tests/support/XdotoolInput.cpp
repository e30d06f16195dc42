/*
 * Drives real pointer input on an X display by running xdotool with DISPLAY set. findWindow
 * locates a window and records where it stands on screen. click and scroll then move the pointer
 * to window-relative points shifted by that origin. Each command runs as its own process through
 * run, which leaves any failure text in m_error.
 */
#include "support/XdotoolInput.h"

#include <QProcess>
#include <QRegularExpression>

namespace testsupport {

bool XdotoolInput::findWindow(const QString &windowClass, int timeoutMs)
{
    QByteArray found;
    // --sync waits until a visible match appears, bounded by timeoutMs.
    if (!run({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
              windowClass},
             timeoutMs, &found))
        return false;
    // Several windows may match; the first id listed is used.
    m_window = QString::fromLatin1(found.split('\n').value(0).trimmed());
    QByteArray geometry;
    // --shell prints lines such as X=40 and Y=20, which field reads below.
    if (!run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), m_window}, 10000, &geometry))
        return false;
    // A field that is missing or not a number reads as 0.
    const auto field = [&geometry](const char *name) {
        const QRegularExpression pattern(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(name)),
                                         QRegularExpression::MultilineOption);
        return pattern.match(QString::fromLatin1(geometry)).captured(1).toInt();
    };
    // With an origin of (40,20), a click at (10,5) moves the pointer to (50,25).
    m_origin = QPoint(field("X"), field("Y"));
    return true;
}

QStringList XdotoolInput::pointerTo(const QPoint &inWindow) const
{
    // --sync makes xdotool wait until the pointer has arrived before the click that follows.
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(m_origin.x() + inWindow.x()),
            QString::number(m_origin.y() + inWindow.y())};
}

bool XdotoolInput::click(const QPoint &inWindow)
{
    return run(pointerTo(inWindow) + QStringList{QStringLiteral("click"), QStringLiteral("1")});
}

bool XdotoolInput::scroll(const QPoint &inWindow, int notches)
{
    // Buttons 4 and 5 are the wheel turned up and down.
    const QString button = notches > 0 ? QStringLiteral("5") : QStringLiteral("4");
    // For example, -3 notches clicks button 4 three times, and 2 notches clicks button 5 twice.
    return run(pointerTo(inWindow)
               + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(std::abs(notches)), button});
}

bool XdotoolInput::run(const QStringList &arguments, int timeoutMs, QByteArray *output)
{
    QProcess xdotool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // On a time-out or a failure to start, the process is killed and reaped so none is left
    // running.
    if (!xdotool.waitForFinished(timeoutMs)) {
        m_error = QStringLiteral("xdotool %1: %2 (scripts/install-deps installs it)")
                      .arg(arguments.join(QLatin1Char(' ')), xdotool.errorString());
        xdotool.kill();
        xdotool.waitForFinished();
        return false;
    }
    // A crash or a non-zero exit counts as failure and keeps xdotool's error output as the
    // message.
    if (xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
        m_error = QStringLiteral("xdotool %1: %2")
                      .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(xdotool.readAllStandardError()));
        return false;
    }
    // output is filled only when the command succeeds.
    if (output)
        *output = xdotool.readAllStandardOutput();
    return true;
}

} // namespace testsupport
