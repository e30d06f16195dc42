#pragma once

#include "platform/system/InterfaceOrientation.h"
#include "platform/ui/views/View.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/WindowEventDelegate.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

namespace ui {

class View;


// The desktop window standing in for the tablet's screen, 1024×748 points (the 768-point screen less
// its 20-point status bar). It holds the root controller's view and the modal sheets over it, turns
// size changes that swap the long side into rotations of the interface, and offers a rotate action
// (Ctrl+R) that swaps its width and height. An event hook sees every mouse event for the window first;
// the popover delegate is offered every touch and cannot stop it.
class Window : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 748;
    static constexpr double kRotationDuration = 0.4;
    static constexpr QSizeF kFormSheetSize = QSizeF(540, 620);

    using EventHook = std::function<bool(QWidget *target, QEvent *event)>;

    Window();
    ~Window() override;

    // The window most recently made (the application has one).
    static Window *keyWindow();

    View *contentView() const { return m_content; }
    ViewController *rootViewController() const { return m_root; }
    void setRootViewController(ViewController *controller);

    // Swaps width and height; the rotation callbacks run as the size changes.
    void rotate();

    // Returns true from the hook to swallow the event.
    void setEventHook(EventHook hook) { m_hook = std::move(hook); }
    // One at a time: a new one replaces the old.
    WindowEventDelegate *popoverDelegate() const;
    void setPopoverDelegate(WindowEventDelegate *delegate);

    void presentSheet(ViewController *controller, bool animated);
    void dismissSheet(ViewController *controller, bool animated);
    QList<ViewController *> presentedControllers() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Sheet
    {
        QPointer<ViewController> controller;
        QPointer<View> dimming;
    };
    QRectF sheetFrame(const ViewController *controller) const;
    void layoutSheets();
    void forEachController(const std::function<void(ViewController *)> &call);

    View *m_content;
    QPointer<ViewController> m_root;
    std::vector<Sheet> m_sheets;
    EventHook m_hook;
    WindowEventDelegate *m_popoverDelegate = nullptr;
    std::weak_ptr<bool> m_popoverDelegateAlive;
    // The touch last offered: Qt hands an unanswered event to each widget up the parent chain.
    int m_offeredType = 0;
    quint64 m_offeredTimestamp = 0;
    QPointF m_offeredPosition;
    sys::InterfaceOrientation m_orientation;
};

} // namespace ui
