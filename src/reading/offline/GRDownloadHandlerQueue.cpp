#include "reading/offline/GRDownloadHandlerQueue.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/web/WebDocumentPage.h"
#include "reading/offline/GRDownloadContentHandler.h"

#include <QCoreApplication>

GRDownloadHandlerQueue &GRDownloadHandlerQueue::sharedQueue()
{
    static GRDownloadHandlerQueue queue;
    return queue;
}

void GRDownloadHandlerQueue::add(GRDownloadContentHandler *handler)
{
    m_waiting.append(handler);
    startNext();
}

void GRDownloadHandlerQueue::remove(GRDownloadContentHandler *handler)
{
    m_waiting.removeAll(handler);
    if (m_running == handler) {
        m_running = nullptr;
        // On a later turn: the ended handler's owner finishes its own work first.
        foundation::runOnMainThread([this] { startNext(); });
    }
}

ui::WebDocumentPage *GRDownloadHandlerQueue::page()
{
    if (!m_page) {
        static const bool cleanupInstalled = [] {
            // Before the web engine itself shuts down at exit.
            qAddPostRoutine(destroyPageAtExit);
            return true;
        }();
        Q_UNUSED(cleanupInstalled)
        m_page = new ui::WebDocumentPage(ui::WebContentPolicy::DocumentOnly);
    }
    return m_page;
}

void GRDownloadHandlerQueue::preparePage()
{
    if (m_page || m_running)
        return;
    page();
    // Its renderer starts with a first document: on a later turn, each a shorter task.
    foundation::runOnMainThread(m_page, [this] {
        if (!m_running && m_page)
            m_page->loadDocument(QString());
    });
}

void GRDownloadHandlerQueue::abandonPage()
{
    if (!m_page)
        return;
    ui::WebDocumentPage *page = m_page;
    m_page = nullptr;
    page->disconnect();
    page->triggerAction(QWebEnginePage::Stop);
    page->deleteLater();
}

void GRDownloadHandlerQueue::destroyPageAtExit()
{
    delete sharedQueue().m_page.data();
}

void GRDownloadHandlerQueue::startNext()
{
    // A handler destroyed while waiting leaves a null entry.
    m_waiting.removeAll(nullptr);
    if (m_running || m_waiting.isEmpty())
        return;
    m_running = m_waiting.takeFirst();
    m_running->start();
}
