#pragma once

#include "platform/ui/views/Autoresizing.h"
#include "platform/ui/views/Layer.h"

#include <QBrush>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QTransform>
#include <QWidget>

namespace ui {

class GestureRecognizer;
class LayerShadow;

// A rectangle on screen in the tablet's terms: a frame in its superview's coordinates (points),
// a layer that carries position, bounds, opacity, scale and animations, autoresizing of subviews,
// layout and drawing passes, hidden and alpha, a user-interaction flag and subview order.
// Geometry on screen follows the layer's presentation; Qt clips a view's subviews to it, so a layer
// shadow is drawn by a sibling just below the view. The origin of the bounds is the point of the view's
// own coordinates shown at its top left: moving it moves the subviews (that is how content scrolls),
// while the view's own drawing stays put.
class View : public QWidget
{
    Q_OBJECT
public:
    explicit View(const QRectF &frame = QRectF());
    ~View() override;

    Layer &layer() { return m_layer; }
    const Layer &layer() const { return m_layer; }

    QRectF frame() const;
    virtual void setFrame(const QRectF &frame);
    QRectF bounds() const { return m_layer.bounds(); }
    void setBounds(const QRectF &bounds);
    QPointF center() const { return m_layer.position(); }
    void setCenter(const QPointF &center);
    qreal alpha() const { return m_layer.opacity(); }
    void setAlpha(qreal alpha);
    qreal transformScale() const { return m_layer.scale(); }
    void setTransformScale(qreal scale);
    // Turns the view's own drawing about its centre (radians); its subviews do not turn with it.
    qreal transformRotation() const { return m_layer.rotation(); }
    void setTransformRotation(qreal radians);

    bool isViewHidden() const { return m_hidden; }
    void setViewHidden(bool hidden);
    bool isUserInteractionEnabled() const { return m_interactionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    QBrush backgroundColor() const { return m_background; }
    void setBackgroundColor(const QBrush &brush);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    View *viewWithTag(int tag);

    Autoresizing autoresizingMask() const { return m_autoresizing; }
    void setAutoresizingMask(Autoresizing mask) { m_autoresizing = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }

    // Hierarchy. subviews() runs from back to front.
    View *superview() const;
    QList<View *> subviews() const;
    void addSubview(View *view);
    void insertSubviewAbove(View *view, View *sibling);
    void insertSubviewBelow(View *view, View *sibling);
    void bringSubviewToFront(View *view);
    void sendSubviewToBack(View *view);
    // Leaves the superview; the view is not deleted (its owner decides).
    void removeFromSuperview();
    bool isDescendantOfView(const View *view) const;
    QPointF convertPointToView(const QPointF &point, const View *view) const;
    QRectF convertRectToView(const QRectF &rect, const View *view) const;

    // Layout: setNeedsLayout() asks for one layoutSubviews() before the next paint.
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    void setNeedsDisplay() { update(); }

    // Gesture recognisers watch the touches that start on this view or its subviews.
    void addGestureRecognizer(GestureRecognizer *recognizer);
    void removeGestureRecognizer(GestureRecognizer *recognizer);
    QList<GestureRecognizer *> gestureRecognizers() const;

    // Moves the widget and its shadow to follow the layer's presentation; called by the layer.
    void applyPresentation();

    // Touch hooks for views that handle touches themselves; points are in this view's bounds.
    virtual void touchesBegan(const QPointF &) {}
    virtual void touchesMoved(const QPointF &) {}
    virtual void touchesEnded(const QPointF &) {}
    virtual void touchesCancelled() {}
    // A recogniser took over the current touch: the view hears touchesCancelled and no more.
    void cancelCurrentTouch();

protected:
    virtual void drawRect(QPainter &painter, const QRectF &rect);
    virtual void boundsSizeChanged(const QSizeF &oldSize);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyOpacity(qreal opacity);
    void syncShadow();
    void resizeSubviews(const QSizeF &oldSize);
    QPointF toBounds(const QPointF &widgetPoint) const;
    // Maps the view's drawing (bounds size, top left at 0,0) into the turned widget.
    QTransform rotatedDrawing() const;

    Layer m_layer;
    QPointer<LayerShadow> m_shadow;
    // The bounds origin the subviews were last placed for.
    QPointF m_placedOrigin;
    bool m_hidden = false;
    bool m_interactionEnabled = true;
    bool m_needsLayout = false;
    bool m_layoutPosted = false;
    bool m_touchActive = false;
    bool m_autoresizesSubviews = true;
    int m_tag = 0;
    QBrush m_background;
    Autoresizing m_autoresizing = AutoresizingFlag::None;
};

} // namespace ui
