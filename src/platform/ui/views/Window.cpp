/*
 * Stands in for a device screen: a content view filling the window holds the root controller's
 * view, with modal sheets stacked over it, and size changes that flip portrait against landscape
 * become the controllers' rotation callbacks. Each window joins a static list, newest last, which
 * keyWindow reads. An application-wide event filter offers each mouse touch once to the popover
 * delegate, then passes every mouse event of this window to the hook. presentSheet and
 * dismissSheet keep m_sheets in presentation order, and layoutSheets refits them on every resize.
 */
#include "platform/ui/views/Window.h"

#include "platform/system/Application.h"
#include "platform/ui/views/View.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/controllers/ViewController.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>

namespace ui {

namespace {
// A function-local static, so the list exists on first use; entries are QPointers, so a destroyed
// window reads as null.
QList<QPointer<Window>> &windows()
{
    static QList<QPointer<Window>> list;
    return list;
}
// Shared by the present and dismiss slides of a sheet.
constexpr double kSheetDuration = 0.3;
} // namespace

Window::Window()
    : m_content(new View(QRectF(0, 0, kWidth, kHeight))),
      m_orientation(sys::orientationForSize(QSizeF(kWidth, kHeight)))
{
    setWindowTitle(QStringLiteral("Quillfeed"));
    m_content->setParent(this);
    m_content->setBackgroundColor(Qt::black);
    m_content->show();
    resize(kWidth, kHeight);
    // Appended last so that keyWindow finds this window before any older one.
    windows().append(this);
    auto &app = sys::Application::sharedApplication();
    app.registerWindow(this);
    app.setStatusBarOrientation(m_orientation);
    // Installed on the whole application rather than this widget, because mouse events go to child
    // widgets; eventFilter keeps only those whose top-level window is this one.
    qApp->installEventFilter(this);

    auto *rotateAction = new QAction(tr("Rotate"), this);
    rotateAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(rotateAction, &QAction::triggered, this, &Window::rotate);
    // Added to the widget so the shortcut works while this window is active.
    addAction(rotateAction);
}

Window::~Window()
{
    windows().removeAll(this);
}

Window *Window::keyWindow()
{
    // Walks from newest to oldest, skipping entries whose window is gone; with no live window it
    // returns null.
    for (auto it = windows().crbegin(); it != windows().crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

void Window::setRootViewController(ViewController *controller)
{
    m_root = controller;
    // A null controller only clears the root.
    if (!controller)
        return;
    View *view = controller->view();
    // The view takes the content view's full bounds and is marked to stretch with it, so a resize
    // only has to set m_content's frame.
    view->setFrame(m_content->bounds());
    view->setAutoresizingMask(AutoresizingFlag::FlexibleWidth | AutoresizingFlag::FlexibleHeight);
    m_content->addSubview(view);
    // Sent to the back so that any sheets already presented stay above it.
    m_content->sendSubviewToBack(view);
    // The root controller's view is on screen from here on.
    controller->viewWillAppear(false);
    controller->viewDidAppear(false);
}

void Window::rotate()
{
    // For example 1024×748 becomes 748×1024; the resulting resizeEvent decides whether this is a
    // rotation.
    resize(height(), width());
}

void Window::forEachController(const std::function<void(ViewController *)> &call)
{
    // A controller may present or dismiss a sheet from its callback: walk a copy of the list.
    QList<QPointer<ViewController>> controllers{m_root};
    // The root comes first, then the sheets in the order they were presented.
    for (const Sheet &sheet : m_sheets)
        controllers.append(sheet.controller);
    for (const QPointer<ViewController> &controller : controllers)
        if (controller)
            call(controller);
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const sys::InterfaceOrientation next = sys::orientationForSize(QSizeF(event->size()));
    // Only a flip between portrait and landscape counts, and only when there is no root or the
    // root agrees; otherwise m_orientation stays and the window just lays out at the new size.
    const bool turns = sys::isPortrait(next) != sys::isPortrait(m_orientation)
                       && (!m_root || m_root->shouldAutorotateToInterfaceOrientation(next));
    if (!turns) {
        m_content->setFrame(QRectF(0, 0, width(), height()));
        layoutSheets();
        return;
    }
    const sys::InterfaceOrientation previous = m_orientation;
    // The will-rotate callbacks run while m_orientation and every frame still describe the old
    // layout.
    forEachController([&](ViewController *c) { c->willRotateToInterfaceOrientation(next, kRotationDuration); });
    m_orientation = next;
    sys::Application::sharedApplication().setStatusBarOrientation(next);
    m_content->setFrame(QRectF(0, 0, width(), height()));
    layoutSheets();
    // The will-animate callbacks run after the frames have taken the new size, and the did-rotate
    // callbacks receive the orientation from before the turn.
    forEachController([&](ViewController *c) { c->willAnimateRotationToInterfaceOrientation(next, kRotationDuration); });
    forEachController([&](ViewController *c) { c->didRotateFromInterfaceOrientation(previous); });
}

WindowEventDelegate *Window::popoverDelegate() const
{
    // The token expires when the delegate is destroyed, since only the delegate holds the shared
    // flag; a deleted delegate therefore reads as null.
    return m_popoverDelegateAlive.expired() ? nullptr : m_popoverDelegate;
}

void Window::setPopoverDelegate(WindowEventDelegate *delegate)
{
    m_popoverDelegate = delegate;
    // A null delegate clears the token as well, so popoverDelegate returns null.
    m_popoverDelegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    // Returning false lets every other event through untouched.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // A touch is a press, a release, or a move with a button held; a hover move is not offered to
    // the delegate, but it still reaches the hook.
    const bool touch = type != QEvent::MouseMove || mouse->buttons() != Qt::NoButton;
    // An unanswered event passes up the parent chain, and this filter sees each hop; type,
    // timestamp and global position together identify a repeat, so the delegate hears each touch
    // once.
    const bool offeredAlready = int(type) == m_offeredType && mouse->timestamp() == m_offeredTimestamp
                                && mouse->globalPosition() == m_offeredPosition;
    if (touch && !offeredAlready) {
        m_offeredType = int(type);
        m_offeredTimestamp = mouse->timestamp();
        m_offeredPosition = mouse->globalPosition();
        if (WindowEventDelegate *delegate = popoverDelegate())
            delegate->shouldDeliveryEvent(event);
    }
    // With no hook the event is always delivered.
    return m_hook && m_hook(widget, event);
}

QRectF Window::sheetFrame(const ViewController *controller) const
{
    const QRectF all(0, 0, width(), height());
    switch (controller->modalPresentationStyle()) {
    case ModalPresentationStyle::FormSheet:
        // In 1024×748 this gives x 242 and y 64; in 748×1024, x 104 and y 202.
        return QRectF((all.width() - kFormSheetSize.width()) / 2, (all.height() - kFormSheetSize.height()) / 2,
                      kFormSheetSize.width(), kFormSheetSize.height());
    case ModalPresentationStyle::PageSheet: {
        // At 1024 wide the sheet is 768 wide with x 128; at 748 wide it is 748 wide with x 0.
        const qreal w = std::min<qreal>(768, all.width());
        return QRectF((all.width() - w) / 2, 0, w, all.height());
    }
    case ModalPresentationStyle::FullScreen:
        break;
    }
    // FullScreen, and any other value, fill the window.
    return all;
}

void Window::layoutSheets()
{
    for (const Sheet &sheet : m_sheets) {
        if (!sheet.controller)
            continue;
        // Only sheets that are not full screen have a dimming view.
        if (sheet.dimming)
            sheet.dimming->setFrame(m_content->bounds());
        sheet.controller->view()->setFrame(sheetFrame(sheet.controller));
    }
}

void Window::presentSheet(ViewController *controller, bool animated)
{
    Sheet sheet{controller, nullptr};
    if (controller->modalPresentationStyle() != ModalPresentationStyle::FullScreen) {
        sheet.dimming = new View(m_content->bounds());
        // An alpha of 102 out of 255 is 40 % black.
        sheet.dimming->setBackgroundColor(QColor(0, 0, 0, 102));
        // Added before the sheet's view, so it lies between the views underneath and the sheet.
        m_content->addSubview(sheet.dimming);
    }
    View *view = controller->view();
    const QRectF target = sheetFrame(controller);
    // The sheet has its size before it appears: its screens lay themselves out for it then.
    view->setFrame(animated ? target.translated(0, height() - target.top()) : target);
    m_content->addSubview(view);
    m_sheets.push_back(sheet);
    controller->viewWillAppear(animated);
    // The completion can run after the controller is deleted; the guard turns that case into
    // nothing.
    QPointer<ViewController> guard(controller);
    if (!animated) {
        controller->viewDidAppear(false);
        return;
    }
    ViewAnimation::animate({kSheetDuration, 0, Curve::EaseOut}, [&] { view->setFrame(target); },
                           [guard](bool) {
                               if (guard)
                                   guard->viewDidAppear(true);
                           });
}

void Window::dismissSheet(ViewController *controller, bool animated)
{
    auto it = std::find_if(m_sheets.begin(), m_sheets.end(), [&](const Sheet &s) { return s.controller == controller; });
    if (it == m_sheets.end()) {
        // A controller that is not among the sheets is still deleted later.
        controller->deleteLater();
        return;
    }
    // Copied out before erase invalidates the iterator.
    QPointer<View> dimming = it->dimming;
    // Erased before the callbacks, so presentedControllers and layoutSheets no longer include it
    // while they run.
    m_sheets.erase(it);
    controller->viewWillDisappear(animated);
    QPointer<ViewController> guard(controller);
    auto finish = [guard, dimming](bool) {
        // Deleting a null pointer does nothing, which covers both a full-screen sheet and a
        // dimming view that is already gone.
        delete dimming.data();
        if (!guard)
            return;
        if (guard->isViewLoaded())
            guard->view()->removeFromSuperview();
        guard->viewDidDisappear(true);
        guard->deleteLater();
    };
    if (!animated) {
        // The immediate path does the same steps as finish, passing false to viewDidDisappear.
        delete dimming.data();
        controller->view()->removeFromSuperview();
        controller->viewDidDisappear(false);
        controller->deleteLater();
        return;
    }
    View *view = controller->view();
    ViewAnimation::animate({kSheetDuration, 0, Curve::EaseIn},
                           [&] { view->setFrame(view->frame().translated(0, height() - view->frame().top())); },
                           finish);
}

QList<ViewController *> Window::presentedControllers() const
{
    QList<ViewController *> list;
    // Null controllers are skipped; the order is the order of presentation.
    for (const Sheet &sheet : m_sheets)
        if (sheet.controller)
            list.append(sheet.controller);
    return list;
}

} // namespace ui
