#pragma once

#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace ui {

// Keeps the left button from the web engine until the touch is known to be a click. The engine
// would select text under a drag and click where a drag ends; here a drag belongs to the scroll
// view around the page (which takes the touch from the same mouse events), so the engine hears
// the press and the release together, at the release, and only when nothing took the touch in
// between. Moves without the button pass through (hovering).
class WebPressHold : public QObject
{
    Q_OBJECT
public:
    explicit WebPressHold(QObject *parent = nullptr) : QObject(parent) {}

    // Watches the widget the engine takes input on.
    void watch(QWidget *input);
    // Something took the touch: the held press is dropped.
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Hands an event to the engine's widget past every filter, ours included.
    static void deliver(QWidget *input, QEvent *event);

    QPointer<QWidget> m_input;
    std::unique_ptr<QMouseEvent> m_press;
};

} // namespace ui
