/*
 * Hands work to the thread that owns the application object by queuing a functor on that object
 * through QMetaObject::invokeMethod. When no application object exists, isMainThread is false and
 * every hand-off drops the work.
 */
#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace foundation {

bool isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void runOnMainThread(std::function<void()> work)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void runOnMainThread(const QObject *context, std::function<void()> work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // QPointer clears itself when the context is destroyed, so the check made on the main thread
    // skips work whose context died while it waited in the queue.
    QPointer<const QObject> guard(context);
    QMetaObject::invokeMethod(
        app,
        [guard, work = std::move(work)] {
            if (guard)
                work();
        },
        Qt::QueuedConnection);
}

void runOnMainThreadAndWait(std::function<void()> work)
{
    // Running inline is required here: a blocking queued call aimed at the calling thread's own
    // event loop would wait on itself forever.
    if (isMainThread()) {
        work();
        return;
    }
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::BlockingQueuedConnection);
}

} // namespace foundation
