#include "support/XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

namespace testsupport {

namespace {

constexpr int StartTimeoutMs = 20000;
// Unchanged for this long, the screen has finished drawing what an input started.
constexpr std::chrono::milliseconds StillFor{400};
constexpr std::chrono::milliseconds PollInterval{25};

// The frame buffer file is an XWD image: a header of 32-bit big-endian fields, the window name,
// a colour map, then the pixels.
struct XwdLayout {
    quint32 headerSize;
    quint32 width;
    quint32 height;
    quint32 bitsPerPixel;
    quint32 bytesPerLine;
    quint32 colourCount;
};

XwdLayout xwdLayout(const uchar *header)
{
    const auto field = [header](int index) { return qFromBigEndian<quint32>(header + 4 * index); };
    return {field(0), field(4), field(5), field(11), field(12), field(19)};
}

constexpr qsizetype XwdColourSize = 12;

} // namespace

bool XvfbDisplay::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
}

XvfbDisplay::XvfbDisplay(const QSize &size)
{
    if (!m_frameBuffer.isValid()) {
        m_error = QStringLiteral("no folder for the frame buffer");
        return;
    }
    // -displayfd: Xvfb takes a free display number and writes it once it accepts clients.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-fbdir"),
                    m_frameBuffer.path(), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                    // The pointer would show on the screen as it moves: only the programs' drawing does.
                    QStringLiteral("-nocursor")});
    if (!m_server.waitForStarted(StartTimeoutMs)) {
        m_error = QStringLiteral("Xvfb did not start (scripts/install-deps installs it): ") + m_server.errorString();
        return;
    }
    const QDeadlineTimer deadline(StartTimeoutMs);
    while (!m_server.canReadLine() && m_server.state() == QProcess::Running && !deadline.hasExpired())
        m_server.waitForReadyRead(int(deadline.remainingTime()));
    const QByteArray number = m_server.readLine().trimmed();
    if (number.isEmpty()) {
        m_error = QStringLiteral("Xvfb gave no display number: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    m_name = QLatin1Char(':') + QString::fromLatin1(number);
}

XvfbDisplay::~XvfbDisplay()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished();
}

QImage XvfbDisplay::screenshot() const
{
    QFile file(m_frameBuffer.filePath(QStringLiteral("Xvfb_screen0")));
    if (!isRunning() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 100)
        return {};
    const XwdLayout layout = xwdLayout(reinterpret_cast<const uchar *>(bytes.constData()));
    const qsizetype pixels = qsizetype(layout.headerSize) + qsizetype(layout.colourCount) * XwdColourSize;
    if (layout.bitsPerPixel != 32 || pixels + qsizetype(layout.bytesPerLine) * layout.height > bytes.size())
        return {};
    // 32-bit pixels in the machine's order, as a 24-bit deep screen keeps them.
    return QImage(reinterpret_cast<const uchar *>(bytes.constData()) + pixels, int(layout.width), int(layout.height),
                  qsizetype(layout.bytesPerLine), QImage::Format_RGB32)
        .copy();
}

bool XvfbDisplay::waitForChange(const QImage &before, const QRect &region, std::chrono::milliseconds timeout) const
{
    const QDeadlineTimer deadline(timeout);
    const QImage original = before.copy(region);
    QImage last = screenshot().copy(region);
    while (last == original) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(PollInterval.count());
        last = screenshot().copy(region);
    }
    QDeadlineTimer still(StillFor);
    while (!still.hasExpired()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(PollInterval.count());
        const QImage now = screenshot().copy(region);
        if (now != last) {
            last = now;
            still.setRemainingTime(StillFor);
        }
    }
    return true;
}

} // namespace testsupport
