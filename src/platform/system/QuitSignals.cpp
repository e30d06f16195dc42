#include "platform/system/QuitSignals.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"

#include <QSocketNotifier>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace sys {

namespace {
// The socket the handler writes to; a handler can reach no object.
volatile sig_atomic_t s_writeEnd = -1;
} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    QF_ASSERT(s_writeEnd == -1);
    // Neither end ever blocks: a burst of signals cannot stall the handler, nor the reader.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_sockets) != 0) {
        foundation::log(QStringLiteral("Quit signals will end Quillfeed at once: %1").arg(qt_error_string(errno)));
        m_sockets[0] = m_sockets[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(m_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignals);
    s_writeEnd = m_sockets[0];

    struct sigaction action = {};
    action.sa_handler = &QuitSignals::handle;
    sigemptyset(&action.sa_mask);
    // Whatever the process was waiting for when the signal came goes on waiting.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Caught.size(); ++i) {
        ::sigaction(Caught[i], nullptr, &m_previous[i]);
        // A signal the shell started the program with ignored (`nohup`, a background job) stays
        // ignored; a request to end the program is never ignored.
        if (Caught[i] != SIGTERM && m_previous[i].sa_handler == SIG_IGN)
            continue;
        ::sigaction(Caught[i], &action, nullptr);
    }
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < Caught.size(); ++i)
        ::sigaction(Caught[i], &m_previous[i], nullptr);
    s_writeEnd = -1;
    delete m_notifier;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

void QuitSignals::handle(int signalNumber)
{
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // Nothing to do when it fails: the socket is full of signals not yet read.
    [[maybe_unused]] const ssize_t written = ::write(s_writeEnd, &byte, 1);
    errno = savedErrno;
}

void QuitSignals::readSignals()
{
    char bytes[16];
    ssize_t count;
    while ((count = ::read(m_sockets[1], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit quitRequested(int(bytes[i]));
    }
}

} // namespace sys
