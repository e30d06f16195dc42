#include "reading/offline/GRDownloadHandlerQueue.h"

#include "platform/foundation/Dispatch.h"
#include "reading/offline/GRDownloadContentHandler.h"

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

void GRDownloadHandlerQueue::startNext()
{
    // A handler destroyed while waiting leaves a null entry.
    m_waiting.removeAll(nullptr);
    if (m_running || m_waiting.isEmpty())
        return;
    m_running = m_waiting.takeFirst();
    m_running->start();
}
