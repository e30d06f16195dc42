#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <vector>

// The application object of the benchmarks: it times every event the main loop hands out (the
// outermost dispatch only, as nested ones are part of it) and sums them since it was last asked,
// with the longest one and a description of its receiver, so that a stall can be told apart by
// what ran. Events to the ignored receivers (a meter's own timer, a benchmark's own checks) are
// not counted.
class TimedApplication : public QApplication {
public:
    struct Dispatch {
        qint64 nanoseconds = 0;
        QString what; // "<event type> to <receiver class> <object name>"
    };

    TimedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    struct Dispatches {
        Dispatch longest;
        qint64 totalNanoseconds = 0;
        int count = 0;
    };
    // What was dispatched since the last call.
    Dispatches takeDispatches();

    // Every dispatch by kind (event type and receiver class) since the last call, the kinds with
    // the most time first.
    struct Kind {
        QString what;
        int count = 0;
        double totalMs = 0;
        double p99Ms = 0;
        double longestMs = 0;
        int overFrame = 0; // over 16 ms
    };
    QList<Kind> takeKinds();
    void addIgnoredReceiver(const QObject *receiver) { m_ignored.insert(receiver); }
    void removeIgnoredReceiver(const QObject *receiver) { m_ignored.remove(receiver); }

    static TimedApplication *instance() { return static_cast<TimedApplication *>(QCoreApplication::instance()); }

private:
    QElapsedTimer m_clock;
    int m_depth = 0;
    QSet<const QObject *> m_ignored;
    Dispatches m_dispatches;
    QHash<QPair<int, const char *>, std::vector<qint64>> m_kinds;
};
