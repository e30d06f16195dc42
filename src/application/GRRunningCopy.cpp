#include "application/GRRunningCopy.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/SerialFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>
#include <QSysInfo>
#include <vector>

namespace {
const QByteArray kActivateRequest = "activate\n";
const QByteArray kActivatedReply = "activated\n";

// Lets go of the profile claimed in this process as the process ends, once the objects made
// while the program ran are destroyed (the settings objects, which save as they go, among them)
// and what they wrote is on disk. Made before the program runs, so it goes after them.
class HeldUntilExit {
public:
    ~HeldUntilExit()
    {
        if (!locks.empty())
            foundation::SerialFileWriter::sharedInstance().flush();
    }
    std::vector<std::unique_ptr<QLockFile>> locks;
};
HeldUntilExit heldUntilExit;
} // namespace

GRRunningCopy::GRRunningCopy(const QString &configFolder, std::chrono::milliseconds quittingCopyTimeout)
    : m_socketPath(QDir(configFolder).filePath(QStringLiteral("running.socket")))
    , m_lock(std::make_unique<QLockFile>(QDir(configFolder).filePath(QStringLiteral("running.lock"))))
    , m_quittingCopyTimeout(quittingCopyTimeout)
{
    QDir().mkpath(configFolder);
    // Only a lock whose process is gone is stale, however long a copy has been running.
    m_lock->setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            answer(socket);
    });
}

GRRunningCopy::~GRRunningCopy()
{
    m_server.close();
}

GRRunningCopy::Claim GRRunningCopy::claim()
{
    if (!m_lock->tryLock()) {
        const Answer answer = askRunningCopy();
        if (answer == Answer::Activated)
            return Claim::HandedOver;
        // A copy that holds the profile and does not listen is quitting (or about to listen).
        if (answer == Answer::Silent || !m_lock->tryLock(int(m_quittingCopyTimeout.count())))
            return refuse();
    }
    // A socket left by a copy that died is in the way; the lock makes it ours to remove.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath))
        foundation::log(QStringLiteral("Later launches cannot reach this copy: ") + m_server.errorString());
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &GRRunningCopy::stopAnswering);
    return Claim::Claimed;
}

GRRunningCopy::Claim GRRunningCopy::refuse()
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->getLockInfo(&pid, &host, &application) && !host.isEmpty() && host != QSysInfo::machineHostName()) {
        // This machine cannot tell whether that copy still runs: the person who launched can.
        m_refusal = QStringLiteral("Quillfeed is already running on %1 with this profile. If it is not running "
                                   "there, delete %2 and start Quillfeed again.")
                        .arg(host, QDir::toNativeSeparators(m_lock->fileName()));
    } else {
        m_refusal = QStringLiteral("Quillfeed is already running.");
    }
    return Claim::OtherCopySilent;
}

void GRRunningCopy::setActivationHandler(std::function<void()> handler)
{
    m_activationHandler = std::move(handler);
}

void GRRunningCopy::stopAnswering()
{
    m_server.close();
}

void GRRunningCopy::holdUntilExit()
{
    stopAnswering();
    heldUntilExit.locks.push_back(std::move(m_lock));
}

GRRunningCopy::Answer GRRunningCopy::askRunningCopy() const
{
    // This process has nothing on screen yet and ends right after: waiting here blocks no one.
    const int timeout = int(AnswerTimeout.count());
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeout)) {
        const bool listening = socket.error() != QLocalSocket::ServerNotFoundError
            && socket.error() != QLocalSocket::ConnectionRefusedError;
        return listening ? Answer::Silent : Answer::NotListening;
    }
    // A copy whose ending began as this launch reached it closes the connection unanswered.
    const auto unanswered = [&socket] {
        return socket.state() == QLocalSocket::UnconnectedState ? Answer::NotListening : Answer::Silent;
    };
    socket.write(kActivateRequest);
    if (!socket.waitForBytesWritten(timeout))
        return unanswered();
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeout))
            return unanswered();
    }
    return socket.readLine() == kActivatedReply ? Answer::Activated : Answer::Silent;
}

void GRRunningCopy::answer(QLocalSocket *socket)
{
    socket->setParent(this);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kActivateRequest.size())
                socket->abort();
            return;
        }
        if (socket->readLine() != kActivateRequest) {
            socket->disconnectFromServer();
            return;
        }
        if (m_activationHandler)
            m_activationHandler();
        socket->write(kActivatedReply);
        socket->disconnectFromServer();
    });
}
