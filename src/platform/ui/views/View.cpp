/*
 * Maps a layer-backed view model onto QWidgets. The frame, bounds, centre, alpha, scale and
 * rotation setters go through ViewAnimation onto the layer. applyPresentation then pushes the
 * layer's presentation values onto the widget: geometry, opacity effect, visibility and shadow. It
 * also re-places subviews when the bounds origin moved. A change of bounds size autoresizes
 * subviews by their masks and posts one deferred layout event. Left-button mouse input becomes
 * touch calls in bounds coordinates.
 */
#include "platform/ui/views/View.h"

#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/views/LayerShadow.h"
#include "platform/ui/animation/ViewAnimation.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QWebEngineView>
#include <cmath>

namespace ui {

namespace {

const QEvent::Type kLayoutEvent = QEvent::Type(QEvent::registerEventType());

// Spreads a change of the superview's length over the flexible parts of one axis, in proportion
// to their current lengths (evenly when they are all empty).
void resizeAxis(qreal &origin, qreal &length, qreal oldSuper, qreal newSuper, bool flexibleBefore,
                bool flexibleLength, bool flexibleAfter)
{
    // Example: the superview grows from 300 to 400 (delta 100) with a flexible left margin of 50,
    // a flexible width of 150 and a fixed right side. That gives total 200, so the origin moves by
    // 25 and the width grows by 75. A flexible right margin's share is never applied: it is what
    // remains.
    const qreal delta = newSuper - oldSuper;
    const int count = int(flexibleBefore) + int(flexibleLength) + int(flexibleAfter);
    if (delta == 0 || count == 0)
        return;
    const qreal before = origin;
    const qreal after = oldSuper - origin - length;
    const qreal total = (flexibleBefore ? before : 0) + (flexibleLength ? length : 0) + (flexibleAfter ? after : 0);
    qreal shareBefore = 0, shareLength = 0;
    if (total > 0) {
        shareBefore = flexibleBefore ? delta * before / total : 0;
        shareLength = flexibleLength ? delta * length / total : 0;
    } else {
        // When all flexible parts are empty, the change is split evenly by count.
        shareBefore = flexibleBefore ? delta / count : 0;
        shareLength = flexibleLength ? delta / count : 0;
    }
    origin += shareBefore;
    length = std::max<qreal>(0, length + shareLength);
}

QPointF pointInGlobal(const View *view, QPointF point)
{
    // Each step turns a point in a view's bounds coordinates into its superview's: subtract the
    // bounds origin, then add the frame origin. At the root, the point becomes widget-local and is
    // offset by where Qt placed that widget on screen.
    for (const View *v = view; v; v = v->superview()) {
        if (!v->superview())
            return point - v->bounds().topLeft() + QPointF(v->mapToGlobal(QPoint(0, 0)));
        point += v->frame().topLeft() - v->bounds().topLeft();
    }
    return point;
}

} // namespace

View::View(const QRectF &frame) : m_layer(this)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_StaticContents, false);
    setFrame(frame);
}

View::~View()
{
    // Recognisers are children; make sure no stray touch refers to them while we go.
    qDeleteAll(gestureRecognizers());
    // The shadow is a sibling, not a child, so it is not deleted with the view's children.
    delete m_shadow;
}

QRectF View::frame() const
{
    // The frame is derived, not stored: a layer of size 100 by 40 at position (60, 30) gives frame
    // (10, 10, 100, 40).
    const QSizeF size = m_layer.bounds().size();
    const QPointF c = m_layer.position();
    return QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
}

void View::setFrame(const QRectF &frame)
{
    const QSizeF oldSize = m_layer.bounds().size();
    // Only the bounds size changes. Its origin is kept, and the frame's centre becomes the layer
    // position.
    ViewAnimation::setAnimatable(m_layer, QStringLiteral("bounds"),
                                 QRectF(m_layer.bounds().topLeft(), frame.size()));
    ViewAnimation::setAnimatable(m_layer, QStringLiteral("position"), frame.center());
    if (oldSize != frame.size())
        boundsSizeChanged(oldSize);
}

void View::setBounds(const QRectF &bounds)
{
    const QSizeF oldSize = m_layer.bounds().size();
    ViewAnimation::setAnimatable(m_layer, QStringLiteral("bounds"), bounds);
    if (oldSize != bounds.size())
        boundsSizeChanged(oldSize);
}

void View::setCenter(const QPointF &center)
{
    ViewAnimation::setAnimatable(m_layer, QStringLiteral("position"), center);
}

void View::setAlpha(qreal alpha)
{
    ViewAnimation::setAnimatable(m_layer, QStringLiteral("opacity"), std::clamp<qreal>(alpha, 0, 1));
}

void View::setTransformScale(qreal scale)
{
    ViewAnimation::setAnimatable(m_layer, QStringLiteral("transform.scale"), scale);
}

void View::setTransformRotation(qreal radians)
{
    ViewAnimation::setAnimatable(m_layer, QStringLiteral("transform.rotation"), radians);
}

void View::setViewHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    applyPresentation();
}

void View::setUserInteractionEnabled(bool enabled)
{
    m_interactionEnabled = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void View::setBackgroundColor(const QBrush &brush)
{
    m_background = brush;
    update();
}

View *View::viewWithTag(int tag)
{
    if (m_tag == tag)
        return this;
    for (View *sub : subviews())
        if (View *found = sub->viewWithTag(tag))
            return found;
    return nullptr;
}

View *View::superview() const
{
    return qobject_cast<View *>(parentWidget());
}

QList<View *> View::subviews() const
{
    QList<View *> result;
    for (QObject *child : children())
        if (auto *view = qobject_cast<View *>(child))
            result.append(view);
    return result;
}

void View::addSubview(View *view)
{
    if (!view || view == this)
        return;
    // Either way the view is raised to the front and placed at once. Its geometry depends on the
    // new superview's bounds origin.
    if (view->parentWidget() != this)
        view->setParent(this);
    view->raise();
    view->applyPresentation();
}

void View::insertSubviewAbove(View *view, View *sibling)
{
    addSubview(view);
    if (sibling && sibling->parentWidget() == this && sibling != view) {
        // Put the view just above the sibling: under everything that was above it.
        view->stackUnder(sibling);
        // Trace: with order A, S, B, adding V gives A, S, B, V. The first stackUnder gives A, V,
        // S, B, and the second gives A, S, V, B.
        sibling->stackUnder(view);
    }
}

void View::insertSubviewBelow(View *view, View *sibling)
{
    addSubview(view);
    if (sibling && sibling->parentWidget() == this && sibling != view)
        view->stackUnder(sibling);
}

void View::bringSubviewToFront(View *view)
{
    if (view && view->parentWidget() == this)
        view->raise();
}

void View::sendSubviewToBack(View *view)
{
    if (view && view->parentWidget() == this)
        view->lower();
}

void View::removeFromSuperview()
{
    if (parentWidget())
        setParent(nullptr);
}

bool View::isDescendantOfView(const View *view) const
{
    for (const View *v = this; v; v = v->superview())
        if (v == view)
            return true;
    return false;
}

QPointF View::convertPointToView(const QPointF &point, const View *view) const
{
    const QPointF global = pointInGlobal(this, point);
    if (!view)
        return global;
    return global - pointInGlobal(view, QPointF(0, 0));
}

QRectF View::convertRectToView(const QRectF &rect, const View *view) const
{
    return QRectF(convertPointToView(rect.topLeft(), view), rect.size());
}

void View::setNeedsLayout()
{
    m_needsLayout = true;
    // Many requests before the event is handled post just one event. The event handler clears
    // m_layoutPosted again.
    if (!m_layoutPosted) {
        m_layoutPosted = true;
        QCoreApplication::postEvent(this, new QEvent(kLayoutEvent));
    }
}

void View::layoutIfNeeded()
{
    if (m_needsLayout) {
        // The flag is cleared before layoutSubviews, so a layout that asks for another is not
        // lost. Subviews are visited either way, so one deferred event also lays out marked
        // descendants.
        m_needsLayout = false;
        layoutSubviews();
    }
    for (View *sub : subviews())
        sub->layoutIfNeeded();
}

void View::addGestureRecognizer(GestureRecognizer *recognizer)
{
    if (recognizer)
        recognizer->attachToView(this);
}

void View::removeGestureRecognizer(GestureRecognizer *recognizer)
{
    if (recognizer && recognizer->view() == this)
        delete recognizer;
}

QList<GestureRecognizer *> View::gestureRecognizers() const
{
    return findChildren<GestureRecognizer *>(Qt::FindDirectChildrenOnly);
}

void View::applyPresentation()
{
    const View *parentView = superview();
    // Position is relative to the superview's bounds origin. With that origin at (0, 100), a
    // subview centred at (50, 150) gets its widget centred at (50, 50).
    const QPointF c = m_layer.presentationPosition()
        - (parentView ? parentView->layer().presentationBounds().topLeft() : QPointF());
    const QSizeF size = m_layer.presentationBounds().size() * m_layer.presentationScale();
    QRectF box(-size.width() / 2, -size.height() / 2, size.width(), size.height());
    // A turned view's widget is the upright box around the turned rectangle: a 100 by 20 view at a
    // quarter turn gets a widget about 20 by 100.
    if (const qreal angle = m_layer.presentationRotation(); angle != 0)
        box = QTransform().rotateRadians(angle).mapRect(box);
    // Edges are rounded one by one, so views that share an edge in points also share it in pixels.
    const int left = int(std::lround(c.x() + box.left()));
    const int top = int(std::lround(c.y() + box.top()));
    const int right = int(std::lround(c.x() + box.right()));
    const int bottom = int(std::lround(c.y() + box.bottom()));
    const QRect rect(left, top, std::max(0, right - left), std::max(0, bottom - top));
    if (geometry() != rect)
        setGeometry(rect);
    const qreal opacity = m_layer.presentationOpacity();
    applyOpacity(opacity);
    if (parentWidget()) {
        // Near-zero opacity hides the widget, so it also takes no clicks. A view with no parent
        // widget keeps its visibility.
        const bool visible = !m_hidden && opacity > 0.001;
        if (isVisibleTo(parentWidget()) != visible)
            setVisible(visible);
    }
    syncShadow();
    const QPointF origin = m_layer.presentationBounds().topLeft();
    // Subviews depend on this view's bounds origin, so they are placed again only when it moves,
    // as when content scrolls.
    if (origin != m_placedOrigin) {
        m_placedOrigin = origin;
        for (View *sub : subviews())
            sub->applyPresentation();
    }
}

void View::syncShadow()
{
    if (!m_shadow) {
        // The shadow widget is made only once the layer has a shadow opacity and a superview
        // exists to hold the sibling. After that it is synced even if the opacity drops.
        if (m_layer.shadowOpacity() <= 0 || !parentWidget())
            return;
        m_shadow = new LayerShadow(this);
    }
    m_shadow->sync();
}

void View::applyOpacity(qreal opacity)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    // Full opacity needs no effect. Near-zero opacity is handled by hiding in applyPresentation.
    if (opacity >= 1.0 || opacity <= 0.001) {
        if (effect)
            setGraphicsEffect(nullptr);
        return;
    }
    // Web views must never sit under a graphics effect: they stay opaque instead.
    if (!effect) {
        if (findChild<QWebEngineView *>())
            return;
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

void View::drawRect(QPainter &, const QRectF &) {}

void View::boundsSizeChanged(const QSizeF &oldSize)
{
    if (m_autoresizesSubviews)
        resizeSubviews(oldSize);
    setNeedsLayout();
    update();
}

void View::resizeSubviews(const QSizeF &oldSize)
{
    const QSizeF newSize = bounds().size();
    for (View *sub : subviews()) {
        const Autoresizing mask = sub->autoresizingMask();
        if (mask == AutoresizingFlag::None)
            continue;
        QRectF f = sub->frame();
        qreal x = f.x(), w = f.width(), y = f.y(), h = f.height();
        resizeAxis(x, w, oldSize.width(), newSize.width(), mask & AutoresizingFlag::FlexibleLeftMargin,
                   mask & AutoresizingFlag::FlexibleWidth, mask & AutoresizingFlag::FlexibleRightMargin);
        resizeAxis(y, h, oldSize.height(), newSize.height(), mask & AutoresizingFlag::FlexibleTopMargin,
                   mask & AutoresizingFlag::FlexibleHeight, mask & AutoresizingFlag::FlexibleBottomMargin);
        sub->setFrame(QRectF(x, y, w, h));
    }
}

bool View::event(QEvent *event)
{
    if (event->type() == kLayoutEvent) {
        m_layoutPosted = false;
        layoutIfNeeded();
        return true;
    }
    switch (event->type()) {
    // Showing, hiding or moving to another parent changes where the shadow belongs, so it is
    // synced. A change of stacking order restacks the shadows among the siblings.
    case QEvent::ParentChange:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        syncShadow();
        break;
    case QEvent::ZOrderChange:
        LayerShadow::restack(parentWidget());
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void View::paintEvent(QPaintEvent *)
{
    if (m_needsLayout)
        layoutIfNeeded();
    QPainter painter(this);
    const qreal scale = m_layer.presentationScale();
    if (m_layer.presentationRotation() != 0)
        painter.setTransform(rotatedDrawing());
    else if (scale > 0 && scale != 1.0)
        painter.scale(scale, scale);
    const QRectF rect(QPointF(0, 0), bounds().size());
    if (m_background.style() != Qt::NoBrush)
        painter.fillRect(rect, m_background);
    drawRect(painter, rect);
}

QTransform View::rotatedDrawing() const
{
    const QSizeF size = m_layer.presentationBounds().size();
    const qreal scale = m_layer.presentationScale();
    QTransform t;
    // Read bottom to top: put the drawing's centre at the origin, scale it, turn it, then move
    // that centre to the widget's centre.
    t.translate(width() / 2.0, height() / 2.0);
    t.rotateRadians(m_layer.presentationRotation());
    t.scale(scale, scale);
    t.translate(-size.width() / 2, -size.height() / 2);
    return t;
}

QPointF View::toBounds(const QPointF &widgetPoint) const
{
    // Undoes the painting transform, then adds the bounds origin. With scale 2 and bounds origin
    // (0, 100), a press at widget (40, 40) maps to (20, 120).
    if (m_layer.presentationRotation() != 0)
        return rotatedDrawing().inverted().map(widgetPoint) + bounds().topLeft();
    const qreal scale = m_layer.presentationScale();
    return (scale > 0 ? widgetPoint / scale : widgetPoint) + bounds().topLeft();
}

void View::cancelCurrentTouch()
{
    // touchesCancelled fires at most once per touch, and the release that follows then reports no
    // touchesEnded.
    if (!m_touchActive)
        return;
    m_touchActive = false;
    touchesCancelled();
}

void View::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_touchActive = true;
    touchesBegan(toBounds(event->position()));
}

void View::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_touchActive)
        touchesMoved(toBounds(event->position()));
}

void View::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Releasing another button while the left one is held does not end the touch.
    if (!m_touchActive || event->button() != Qt::LeftButton)
        return;
    m_touchActive = false;
    touchesEnded(toBounds(event->position()));
}

} // namespace ui
