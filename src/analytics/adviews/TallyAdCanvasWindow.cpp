/*
 * Puts a navigation controller's view on a half-transparent layer that covers a host view, and
 * moves that layer on and off the host from one edge. The view is sized to the screen bounds of
 * the canvas orientation. The constructor wires together the controller, its delegate and the
 * views, then adds the layer to the host straight away. slideIn and slideOut animate between the
 * layer's current frame and offscreenFrame, which is computed from the superview's size each time
 * it is called.
 */
#include "analytics/adviews/TallyAdCanvasWindow.h"

#include "analytics/TallyUtil.h"
#include "analytics/adviews/TallyAdNavigationDelegate.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/controllers/NavigationController.h"

namespace {
// Half-transparent black (alpha 128 of 255) behind the canvas, dimming whatever part of the host
// the canvas leaves uncovered.
const QColor Backdrop(0, 0, 0, 128);
}

TallyAdCanvasWindow::TallyAdCanvasWindow(ui::View *host, ui::NavigationController *navigation,
                                         const QString &canvasOrientation)
    : ui::View(host->bounds()),
      m_navigation(navigation),
      m_navigationDelegate(std::make_unique<TallyAdNavigationDelegate>(navigation)),
      m_canvasOrientation(canvasOrientation)
{
    setBackgroundColor(Backdrop);
    setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    // Making the window the controller's parent lets containing() find the window by walking up
    // from the controller.
    navigation->setParent(this);
    navigation->setDelegate(m_navigationDelegate.get());
    navigation->setNavigationBarHidden(true);
    ui::View *canvas = navigation->view();
    QRectF frame = TallyUtil::screenBounds(canvasOrientation);
    // The canvas is centred on the window, and the flexible margins set below keep it centred at
    // the same size when the window resizes with its host.
    frame.moveCenter(bounds().center());
    canvas->setFrame(frame);
    canvas->setAutoresizingMask(ui::AutoresizingFlag::FlexibleLeftMargin | ui::AutoresizingFlag::FlexibleRightMargin
                                | ui::AutoresizingFlag::FlexibleTopMargin | ui::AutoresizingFlag::FlexibleBottomMargin);
    addSubview(canvas);
    host->addSubview(this);
    host->bringSubviewToFront(this);
}

TallyAdCanvasWindow::~TallyAdCanvasWindow()
{
    // The controllers go before the views they own, as the application's windows do it, and before
    // the delegate their bars ask.
    delete m_navigation;
}

TallyAdCanvasWindow *TallyAdCanvasWindow::containing(const QObject *controller)
{
    // Walks the QObject parent chain starting with the object itself. The const_cast is needed
    // because qobject_cast to a non-const type takes a non-const pointer.
    for (const QObject *object = controller; object; object = object->parent())
        if (auto *window = qobject_cast<TallyAdCanvasWindow *>(const_cast<QObject *>(object)))
            return window;
    return nullptr;
}

void TallyAdCanvasWindow::slideIn(double duration)
{
    // The current frame is the target: the window jumps off screen, then animates back to where it
    // was.
    const QRectF shown = frame();
    setFrame(offscreenFrame());
    m_navigation->viewWillAppear(duration > 0);
    // A guarded pointer, so viewDidAppear is skipped if the controller is deleted before the
    // animation finishes.
    QPointer<ui::NavigationController> navigation = m_navigation;
    ui::ViewAnimation::animate({duration, 0, ui::Curve::EaseInOut}, [this, shown] { setFrame(shown); },
                               [navigation, duration](bool) {
                                   if (navigation)
                                       navigation->viewDidAppear(duration > 0);
                               });
}

void TallyAdCanvasWindow::slideOut(double duration, std::function<void()> done)
{
    ui::ViewAnimation::animate({duration, 0, ui::Curve::EaseInOut}, [this] { setFrame(offscreenFrame()); },
                               [done = std::move(done)](bool) {
                                   if (done)
                                       done();
                               });
}

QRectF TallyAdCanvasWindow::offscreenFrame() const
{
    // Without a superview the window's own size is used. For a 320x480 superview, landscape right
    // gives an origin of (-320, 0), landscape left gives (320, 0), and any other orientation gives
    // (0, 480).
    const QSizeF size = superview() ? superview()->bounds().size() : bounds().size();
    if (TallyUtil::canvasInLandscapeRight(m_canvasOrientation))
        return QRectF(QPointF(-size.width(), 0), size);
    if (TallyUtil::canvasInLandscapeLeft(m_canvasOrientation))
        return QRectF(QPointF(size.width(), 0), size);
    return QRectF(QPointF(0, size.height()), size);
}
