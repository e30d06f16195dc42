#pragma once

#include <QList>
#include <QPointer>

class GRDownloadContentHandler;

// The process's queue of article extractions: one runs at a time, in the order queued; the next
// starts when the running one has ended or gone away. Main thread only.
class GRDownloadHandlerQueue {
public:
    static GRDownloadHandlerQueue &sharedQueue();

    void add(GRDownloadContentHandler *handler);
    // A waiting handler leaves the queue; the running one ends its turn.
    void remove(GRDownloadContentHandler *handler);
    int count() const { return int(m_waiting.size()) + (m_running ? 1 : 0); }

private:
    void startNext();

    QList<QPointer<GRDownloadContentHandler>> m_waiting;
    QPointer<GRDownloadContentHandler> m_running;
};
