#include "platform/ui/views/FirstFrame.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/Dispatch.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace ui {

FirstFrame::FirstFrame(QWidget *window, std::function<void()> work)
    : QObject(window->windowHandle()), m_window(window), m_work(std::move(work))
{
}

void FirstFrame::whenDrawn(QWidget *window, std::function<void()> work)
{
    QWindow *handle = window->windowHandle();
    QF_ASSERT(handle);
    auto *waiting = new FirstFrame(window, std::move(work));
    if (handle->isExposed())
        waiting->run();
    else
        handle->installEventFilter(waiting);
}

bool FirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The widget draws its first frame while it handles the first expose of its native window.
    if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
        run();
    return false;
}

void FirstFrame::run()
{
    parent()->removeEventFilter(this);
    // After the event at hand: the frame is drawn by the end of its handling.
    if (m_window)
        foundation::runOnMainThread(m_window, [work = std::move(m_work)] { work(); });
    deleteLater();
}

} // namespace ui
