#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <chrono>
#include <functional>
#include <memory>

class QLocalSocket;

// One running copy of Quillfeed per profile. Stores hand out keys from a counter of their own
// process, so a second copy on the same files would collide with the first and fail every save.
// The first copy holds a lock file in the configuration folder (the lock of a copy that died is
// taken over) and listens on a local socket beside it; a later launch asks it over that socket
// to come to the front, and ends. A copy that quits keeps the lock, no longer listening, until
// its process ends; a launch meanwhile waits for it.
class GRRunningCopy : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Claimed,          // this process is the running copy
        HandedOver,       // another copy runs and came to the front
        OtherCopySilent,  // another copy holds the profile but did not answer
    };

    static constexpr std::chrono::milliseconds AnswerTimeout{3000};
    // How long a launch waits for a copy that quits.
    static constexpr std::chrono::milliseconds QuittingCopyTimeout{15000};

    explicit GRRunningCopy(const QString &configFolder);
    ~GRRunningCopy() override;

    // Takes the profile, or asks the copy that has it to come to the front.
    Claim claim();
    // Brings this copy to the front when a later launch asks.
    void setActivationHandler(std::function<void()> handler);
    // The copy quits: it stops answering, and keeps the profile until the process ends, so that a
    // later launch reads the settings only once everything this copy writes is on disk, what
    // objects destroyed at exit write included.
    void holdUntilExit();

private:
    enum class Answer { Activated, Silent, NotListening };

    Answer askRunningCopy() const;
    void answer(QLocalSocket *socket);

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    std::function<void()> m_activationHandler;
};
