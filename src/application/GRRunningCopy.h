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
// The first copy holds a lock file in the configuration folder (the lock of a copy that died on
// this machine is taken over) and listens on a local socket beside it; a later launch asks it
// over that socket to come to the front, and ends. A copy that quits stops answering as its
// ending begins and lets go of the lock as its process ends, after its last write; a launch
// meanwhile waits for it.
class GRRunningCopy : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        Claimed,          // this process is the running copy
        HandedOver,       // another copy runs and came to the front
        OtherCopySilent,  // another copy holds the profile and did not answer (refusal() says where)
    };

    static constexpr std::chrono::milliseconds AnswerTimeout{3000};
    // How long a launch waits for a copy that quits.
    static constexpr std::chrono::milliseconds QuittingCopyTimeout{15000};

    explicit GRRunningCopy(const QString &configFolder,
                           std::chrono::milliseconds quittingCopyTimeout = QuittingCopyTimeout);
    ~GRRunningCopy() override;

    // Takes the profile, or asks the copy that has it to come to the front.
    Claim claim();
    // Why the profile could not be claimed, for the person who launched: which machine holds it,
    // and the lock file to delete when no copy runs there. Empty unless refused.
    QString refusal() const { return m_refusal; }
    // Brings this copy to the front when a later launch asks.
    void setActivationHandler(std::function<void()> handler);
    // The copy's ending begins: later launches no longer ask it, they wait for the profile. Done
    // by itself as the application is about to quit.
    void stopAnswering();
    // The copy quits: it keeps the profile until the process ends, so that a later launch reads
    // the settings only once everything this copy writes is on disk, what objects destroyed at
    // exit write included; then the lock goes, so that no later launch, on any machine, waits
    // for it.
    void holdUntilExit();

private:
    enum class Answer { Activated, Silent, NotListening };

    Answer askRunningCopy() const;
    void answer(QLocalSocket *socket);
    Claim refuse();

    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    std::chrono::milliseconds m_quittingCopyTimeout;
    QLocalServer m_server;
    std::function<void()> m_activationHandler;
    QString m_refusal;
};
