/*
 * Holds left-button presses back from the watched widget and hands them over together with the
 * release. eventFilter swallows each left press, keeping a clone, and swallows moves made with the
 * left button down. At the release it delivers the kept press and then the release directly to the
 * widget's event(), skipping all filters. cancel() or watching a new widget drops the kept press,
 * so the next release is swallowed too.
 */
#include "platform/ui/web/WebPressHold.h"

#include <QWidget>

namespace ui {

void WebPressHold::watch(QWidget *input)
{
    if (m_input == input)
        return;
    if (m_input)
        m_input->removeEventFilter(this);
    m_input = input;
    // A press held for the old widget must never be replayed on the new one.
    m_press.reset();
    if (input)
        input->installEventFilter(this);
}

void WebPressHold::cancel()
{
    m_press.reset();
}

void WebPressHold::deliver(QWidget *input, QEvent *event)
{
    // QObject::event is public; the widget's override is the engine's own input path.
    static_cast<QObject *>(input)->event(event);
}

bool WebPressHold::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_input)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A double click is kept in the same slot and replayed as the double-click event it was.
        m_press.reset(mouse->clone());
        return true;
    }
    case QEvent::MouseMove:
        return (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton) != 0;
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // With no kept press, because it was cancelled, the release is swallowed as well, so the
        // engine gets neither half.
        if (!m_press)
            return true;
        // The press is moved out before delivery, so events that arrive during delivery start with
        // an empty slot.
        const std::unique_ptr<QMouseEvent> press = std::move(m_press);
        // Delivering the press may destroy the widget; the guard then skips the release.
        QPointer<QWidget> input = m_input;
        deliver(input, press.get());
        if (input)
            deliver(input, mouse);
        return true;
    }
    default:
        return false;
    }
}

} // namespace ui
