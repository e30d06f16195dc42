#include "application/GRRunningCopy.h"

#include "platform/foundation/Log.h"

#include <QDir>
#include <QLocalSocket>

namespace {
const QByteArray kActivateRequest = "activate\n";
const QByteArray kActivatedReply = "activated\n";
} // namespace

GRRunningCopy::GRRunningCopy(const QString &configFolder)
    : m_socketPath(QDir(configFolder).filePath(QStringLiteral("running.socket")))
    , m_lock(QDir(configFolder).filePath(QStringLiteral("running.lock")))
{
    QDir().mkpath(configFolder);
    // Only a lock whose process is gone is stale, however long a copy has been running.
    m_lock.setStaleLockTime(0);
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
    if (!m_lock.tryLock())
        return askRunningCopy() ? Claim::HandedOver : Claim::OtherCopySilent;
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

bool GRRunningCopy::askRunningCopy() const
{
    // This process has nothing on screen yet and ends right after: waiting here blocks no one.
    const int timeout = int(AnswerTimeout.count());
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeout))
        return false;
    socket.write(kActivateRequest);
    if (!socket.waitForBytesWritten(timeout))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeout))
            return false;
    }
    return socket.readLine() == kActivatedReply;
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
