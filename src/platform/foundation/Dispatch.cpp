#include "platform/foundation/Dispatch.h"

#include "platform/foundation/Assert.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace foundation {

namespace {
QObject *application()
{
    QObject *app = QCoreApplication::instance();
    QF_ASSERT(app != nullptr);
    return app;
}
} // namespace

bool isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void runOnMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(application(), std::move(work), Qt::QueuedConnection);
}

void runOnMainThread(const QObject *context, std::function<void()> work)
{
    QPointer<const QObject> guard(context);
    QMetaObject::invokeMethod(
        application(),
        [guard, work = std::move(work)] {
            if (guard)
                work();
        },
        Qt::QueuedConnection);
}

void runOnMainThreadAndWait(std::function<void()> work)
{
    if (isMainThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(application(), std::move(work), Qt::BlockingQueuedConnection);
}

} // namespace foundation
