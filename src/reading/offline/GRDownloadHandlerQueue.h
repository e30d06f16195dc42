#pragma once

#include "reading/offline/GRDownloadContentHandler.h"

#include <QList>
#include <QPointer>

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
    // Makes the page ahead of the first extraction, and its renderer with an empty document: the
    // web engine starts its helper processes from the main thread when its first page is made,
    // which costs far less in a small process than in one grown by a sync.
    void preparePage();
    // The page goes (on a later turn); the next extraction makes a new one.
    void abandonPage();
    // The page goes now: at the end of the session, before the web engine shuts down, which it
    // does as the event loop quits and which no page may outlive.
    void releasePage();
    // Gives the page the extraction script, unless it has it already: the script reaches the
    // page's renderer once, as a function of the application world of every document it loads,
    // rather than with every document. Each extraction calls extractionCall().
    void installScript(const QString &script);
    static QString extractionCall();

private:
    void startNext();

    QList<QPointer<GRDownloadContentHandler>> m_waiting;
    QPointer<GRDownloadContentHandler> m_running;
    QPointer<ui::WebDocumentPage> m_page;
    // The script the page has.
    QString m_installedScript;
};
