#pragma once

#include "platform/ui/animation/Animation.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace ui {

class View;

// The animatable model of a view: its centre ("position") in the superview, its bounds, its opacity,
// scale and rotation about the centre, its shadow (drawn outside the view's bounds, under the view), and the animations running
// on it. What shows on screen is the presentation:
// the model value, or the value of a running animation of that property.
class Layer
{
public:
    explicit Layer(View *view);
    ~Layer();
    Layer(const Layer &) = delete;
    Layer &operator=(const Layer &) = delete;

    View *view() const { return m_view; }

    QPointF position() const { return m_position; }
    void setPosition(const QPointF &position);
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF &bounds);
    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);
    qreal scale() const { return m_scale; }
    void setScale(qreal scale);
    // Radians, clockwise on screen.
    qreal rotation() const { return m_rotation; }
    void setRotation(qreal radians);

    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    qreal shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(qreal opacity);
    qreal shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(qreal radius);
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QSizeF &offset);
    QPainterPath shadowPath() const { return m_shadowPath; }
    void setShadowPath(const QPainterPath &path);

    // Adds an animation under a key; an animation already under that key stops unfinished.
    void addAnimation(const AnimationPtr &animation, const QString &key = {});
    AnimationPtr animationForKey(const QString &key) const;
    void removeAnimationForKey(const QString &key);
    void removeAllAnimations();

    // Values by key path ("position", "bounds", "opacity", "transform.scale", "transform.rotation").
    QVariant modelValue(const QString &keyPath) const;
    void setModelValue(const QString &keyPath, const QVariant &value);
    QVariant presentationValue(const QString &keyPath) const;
    QPointF presentationPosition() const { return presentationValue(QStringLiteral("position")).toPointF(); }
    QRectF presentationBounds() const { return presentationValue(QStringLiteral("bounds")).toRectF(); }
    qreal presentationOpacity() const { return presentationValue(QStringLiteral("opacity")).toDouble(); }
    qreal presentationScale() const { return presentationValue(QStringLiteral("transform.scale")).toDouble(); }
    qreal presentationRotation() const { return presentationValue(QStringLiteral("transform.rotation")).toDouble(); }

    // Driver hooks.
    void animationDidFinish(const AnimationPtr &animation);
    void refreshPresentation();

private:
    struct Entry
    {
        QString key;
        AnimationPtr animation;
    };
    void detach(std::vector<Entry>::iterator it);

    View *m_view;
    QPointF m_position;
    QRectF m_bounds;
    qreal m_opacity = 1.0;
    qreal m_scale = 1.0;
    qreal m_rotation = 0.0;
    QColor m_shadowColor = Qt::black;
    qreal m_shadowOpacity = 0.0;
    qreal m_shadowRadius = 3.0;
    QSizeF m_shadowOffset = QSizeF(0, -3);
    QPainterPath m_shadowPath;
    std::vector<Entry> m_animations;
};

} // namespace ui
