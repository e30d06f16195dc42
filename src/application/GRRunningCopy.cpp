#include "application/GRRunningCopy.h"

#include "platform/foundation/Log.h"

#include <QDir>
#include <QLocalSocket>
#include <vector>

namespace {
const QByteArray kActivateRequest = "activate\n";
const QByteArray kActivatedReply = "activated\n";
} // namespace

GRRunningCopy::GRRunningCopy(const QString &configFolder)
    : m_socketPath(QDir(configFolder).filePath(QStringLiteral("running.socket")))
    , m_lock(std::make_unique<QLockFile>(QDir(configFolder).filePath(QStringLiteral("running.lock"))))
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
        if (answer == Answer::Silent || !m_lock->tryLock(QuittingCopyTimeout))
            return Claim::OtherCopySilent;
    }
    // A socket left by a copy that died is in the way; the lock makes it ours to remove.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server.listen(m_socketPath))
        foundation::log(QStringLiteral("Later launches cannot reach this copy: ") + m_server.errorString());
    return Claim::Claimed;
}

void GRRunningCopy::setActivationHandler(std::function<void()> handler)
{
    m_activationHandler = std::move(handler);
}

void GRRunningCopy::holdUntilExit()
{
    m_server.close();
    // Never unlocked: the lock of a process that ended is stale, and taken over.
    static auto *const heldLocks = new std::vector<std::unique_ptr<QLockFile>>;
    heldLocks->push_back(std::move(m_lock));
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
    socket.write(kActivateRequest);
    if (!socket.waitForBytesWritten(timeout))
        return Answer::Silent;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeout))
            return Answer::Silent;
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
