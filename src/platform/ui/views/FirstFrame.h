#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;
class QWindow;

namespace ui {

// Runs work once a shown top-level widget has drawn its first frame, on a later turn of the event
// loop, so that work begun at launch never holds back the first picture of the window. A window
// already on screen runs it on the next turn; one that goes away first never does.
class FirstFrame : public QObject {
public:
    static void whenDrawn(QWidget *window, std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstFrame(QWidget *window, std::function<void()> work);
    void run();

    QPointer<QWidget> m_window;
    std::function<void()> m_work;
};

} // namespace ui
