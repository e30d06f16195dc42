#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>

// The application object of the offline benchmarks: it times what the main thread spends on
// each event of its own (the outermost dispatch only: nested ones are part of it), so that a run can say
// how long the main thread was busy and how long its longest stall was.
class BusyApplication : public QApplication {
public:
    BusyApplication(int &argc, char **argv);
    ~BusyApplication() override;
    BusyApplication(const BusyApplication &) = delete;
    BusyApplication &operator=(const BusyApplication &) = delete;

    bool notify(QObject *receiver, QEvent *event) override;

    // Where a task's time went: on a CPU, waiting for a CPU that other threads had (the rest it
    // slept, waiting for something), and the pages it touched for the first time; and what it
    // was, "<event type> to <receiver class>".
    struct TaskCosts {
        double cpuMs = 0;
        double waitingForCpuMs = 0;
        long pageFaults = 0;
        QString what;
    };
    struct Busy {
        double totalMs = 0;
        double longestMs = 0;
        TaskCosts longest;
    };
    // Since the last call.
    Busy takeBusy();

    static BusyApplication *instance() { return static_cast<BusyApplication *>(QCoreApplication::instance()); }

    // Runs the event loop until the condition holds (checked every few milliseconds) or the
    // time-out passes; false on time-out.
    static bool runUntil(const std::function<bool()> &condition, int timeoutMs = 60000);

private:
    QElapsedTimer m_clock;
    int m_depth = 0;
    qint64 m_totalNs = 0;
    qint64 m_longestNs = 0;
    int m_schedstat = -1;
    TaskCosts m_longest;
};

// Prepares a headless process in a home of its own (call before making the application).
void prepareBenchEnvironment(const char *sourceDir);
