/*
 * Keeps a stack of screen controllers under one navigation bar and slides the top screen's view in
 * and out as screens are pushed and popped. Push and pop only change the stack, plus call showTop
 * once the root view is loaded. showTop inserts the new top's view, sends the appearance calls and
 * updates the bar, then finishes either at once or after the slide. The delegate is held with a
 * weak token and is told before and after each screen comes on top.
 */
#include "platform/ui/controllers/NavigationController.h"

#include "platform/foundation/LivePointers.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/View.h"
#include "platform/ui/animation/ViewAnimation.h"

namespace ui {

NavigationController::NavigationController(ViewController *root, QObject *parent) : ViewController(parent)
{
    // A null root leaves the stack empty; topViewController then gives nullptr until something is
    // pushed.
    if (root) {
        root->setParent(this);
        root->m_navigationController = this;
        m_stack.append(root);
    }
}

QList<ViewController *> NavigationController::viewControllers() const
{
    return foundation::livePointers(m_stack);
}

ViewController *NavigationController::topViewController() const
{
    const auto list = viewControllers();
    return list.isEmpty() ? nullptr : list.last();
}

NavigationBar *NavigationController::navigationBar()
{
    // Loads the root view first, which creates the bar.
    view();
    return m_bar;
}

void NavigationController::setNavigationBarHidden(bool hidden)
{
    m_barHidden = hidden;
    // Before the view is loaded only the flag is stored; loadView applies it to the bar when it
    // makes it.
    if (!isViewLoaded())
        return;
    m_bar->setViewHidden(hidden);
    if (ViewController *top = topViewController(); top && top->isViewLoaded())
        top->view()->setFrame(contentFrame());
}

void NavigationController::setDelegate(NavigationControllerDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

NavigationControllerDelegate *NavigationController::delegate() const
{
    return m_delegateAlive.expired() ? nullptr : m_delegate;
}

void NavigationController::loadView()
{
    auto *root = new View(QRectF(0, 0, 320, 480));
    root->setBackgroundColor(Qt::white);
    setView(root);
    m_bar = new NavigationBar(QRectF(0, 0, root->bounds().width(), NavigationBar::kHeight));
    // The bar's back button pops with animation.
    m_bar->onBack = [this] { popViewControllerAnimated(true); };
    m_bar->setViewHidden(m_barHidden);
    root->addSubview(m_bar);
    // Only the top screen's view is loaded and added here; screens below load theirs when they
    // come on top.
    if (ViewController *top = topViewController()) {
        View *content = top->view();
        content->setFrame(contentFrame());
        content->setAutoresizingMask(AutoresizingFlag::FlexibleWidth | AutoresizingFlag::FlexibleHeight);
        root->insertSubviewBelow(content, m_bar);
        // The bar starts with an empty back title, as it does for the root.
        m_bar->showItem(top->navigationItem(), {});
    }
}

QRectF NavigationController::contentFrame() const
{
    // view() is non-const because it may load the view, hence the cast. With bounds 320×480 and
    // the bar shown, the frame starts at y = kHeight with height 480 − kHeight; with the bar
    // hidden it is the full 320×480. The max keeps the height at 0 when the view is shorter than
    // the bar.
    const QRectF b = const_cast<NavigationController *>(this)->view()->bounds();
    const qreal top = m_barHidden ? 0 : NavigationBar::kHeight;
    return QRectF(0, top, b.width(), std::max<qreal>(0, b.height() - top));
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    if (!controller)
        return;
    // Read before the append, so it is the screen being covered.
    ViewController *previous = topViewController();
    controller->setParent(this);
    controller->m_navigationController = this;
    m_stack.append(controller);
    // When the view is not loaded yet, the screen is only stacked; loadView shows whatever is on
    // top later.
    if (isViewLoaded())
        showTop(previous, animated, true);
}

ViewController *NavigationController::popViewControllerAnimated(bool animated)
{
    // The root is never popped: with fewer than two screens nothing changes.
    if (viewControllers().size() < 2)
        return nullptr;
    ViewController *popped = topViewController();
    m_stack.removeAll(popped);
    if (isViewLoaded())
        showTop(popped, animated, false);
    else
        popped->deleteLater();
    return popped;
}

void NavigationController::showTop(ViewController *previous, bool animated, bool forward)
{
    ViewController *top = topViewController();
    const QList<ViewController *> stack = viewControllers();
    // The back button shows the title of the screen below the new top. For a stack [A, B] that is
    // A's title; with one screen it is empty.
    const QString backTitle = stack.size() > 1 ? stack[stack.size() - 2]->title() : QString();
    if (auto *d = delegate())
        d->navigationControllerWillShowViewController(this, top, animated);

    View *incoming = top->view();
    const QRectF frame = contentFrame();
    const qreal width = frame.width();
    incoming->setAutoresizingMask(AutoresizingFlag::FlexibleWidth | AutoresizingFlag::FlexibleHeight);
    // When animated, a pushed screen starts one width to the right and a screen shown by a pop
    // starts one width to the left.
    incoming->setFrame(animated ? frame.translated(forward ? width : -width, 0) : frame);
    // Inserted below the bar so sliding content stays under it.
    view()->insertSubviewBelow(incoming, m_bar);
    if (previous)
        previous->viewWillDisappear(animated);
    top->viewWillAppear(animated);
    m_bar->showItem(top->navigationItem(), backTitle);

    // The finish callback may run after the slide, when these controllers could be gone; it checks
    // the guards before each use.
    QPointer<ViewController> leaving(previous);
    QPointer<ViewController> arriving(top);
    QPointer<NavigationController> self(this);
    auto finish = [leaving, arriving, self, animated, forward](bool) {
        if (leaving) {
            if (leaving->isViewLoaded())
                leaving->view()->removeFromSuperview();
            leaving->viewDidDisappear(animated);
            // Only a screen leaving by a pop is deleted; a covered screen stays on the stack for
            // later.
            if (!forward)
                leaving->deleteLater();
        }
        if (arriving)
            arriving->viewDidAppear(animated);
        if (self && arriving)
            if (auto *d = self->delegate())
                d->navigationControllerDidShowViewController(self, arriving, animated);
    };
    if (!animated) {
        // Without animation, the new view is already at its final frame and the cleanup runs at
        // once.
        finish(true);
        return;
    }
    View *outgoing = previous && previous->isViewLoaded() ? previous->view() : nullptr;
    ViewAnimation::animate({kSlideDuration, 0, Curve::EaseInOut}, [&] {
        incoming->setFrame(frame);
        if (outgoing)
            outgoing->setFrame(frame.translated(forward ? -width : width, 0));
    }, finish);
}

// Each of these appearance calls is passed on only to the top screen, since the others are off
// screen.
void NavigationController::viewWillAppear(bool animated)
{
    if (ViewController *top = topViewController())
        top->viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated)
{
    if (ViewController *top = topViewController())
        top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated)
{
    if (ViewController *top = topViewController())
        top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated)
{
    if (ViewController *top = topViewController())
        top->viewDidDisappear(animated);
}

} // namespace ui
