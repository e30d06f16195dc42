#pragma once

#include <QList>
#include <QPointer>

class GRDownloadContentHandler;

namespace ui {
class WebDocumentPage;
}

// The process's queue of article extractions: one runs at a time, in the order queued; the next
// starts when the running one has ended or gone away. The extractions share one off-screen page,
// as tearing a page down costs the main thread more than a frame; a page that hung or was cut off
// is abandoned and the next extraction gets a new one. Main thread only.
class GRDownloadHandlerQueue {
public:
    static GRDownloadHandlerQueue &sharedQueue();

    void add(GRDownloadContentHandler *handler);
    // A waiting handler leaves the queue; the running one ends its turn.
    void remove(GRDownloadContentHandler *handler);
    int count() const { return int(m_waiting.size()) + (m_running ? 1 : 0); }

    // The extraction page, made on first use.
    ui::WebDocumentPage *page();
    // The page goes (on a later turn); the next extraction makes a new one.
    void abandonPage();

private:
    void startNext();
    static void destroyPageAtExit();

    QList<QPointer<GRDownloadContentHandler>> m_waiting;
    QPointer<GRDownloadContentHandler> m_running;
    QPointer<ui::WebDocumentPage> m_page;
};
