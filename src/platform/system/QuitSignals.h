#pragma once

#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;

namespace sys {

// The signals that ask a desktop program to end (SIGTERM at a logout or `systemctl --user stop`,
// SIGINT from the terminal, SIGHUP when the terminal goes) would end the process at once, with
// nothing saved. While an object of this class lives they are caught instead, and reported on the
// main thread, where the application quits as it does for its quit key. The handler only writes
// a byte to a socket pair, as a signal handler may; a notifier on the other end reads it in the
// event loop. SIGINT and SIGHUP stay ignored when they were (`nohup`, a background job); SIGTERM
// is always caught. One object at a time; the earlier handlers come back when it goes.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

    static constexpr std::array<int, 3> Caught{SIGTERM, SIGINT, SIGHUP};

signals:
    // On the main thread, once for each signal caught.
    void quitRequested(int signalNumber);

private:
    static void handle(int signalNumber);
    void readSignals();

    int m_sockets[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, Caught.size()> m_previous{};
};

} // namespace sys
