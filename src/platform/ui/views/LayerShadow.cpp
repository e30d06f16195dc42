/*
 * Draws a view's layer shadow as a separate sibling widget stacked just under the view, so the
 * shadow can reach past the view's bounds. sync reads the layer's presentation values and sets the
 * shadow's shape, geometry and opacity. The blurred picture is rendered in paintEvent and kept
 * until the shape changes. restack puts each shadow of a parent back under its owner.
 */
#include "platform/ui/views/LayerShadow.h"

#include "platform/ui/views/View.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPainter>
#include <cmath>

namespace ui {

namespace {

// A shadow radius r fades out over about three r; the blur filter's own radius runs at twice ours.
int marginFor(qreal radius)
{
    // For example, radius 2 gives ceil(6) + 1 = 7 pixels of margin on each side; a negative radius
    // counts as 0 and gives 1.
    return int(std::ceil(std::max<qreal>(radius, 0) * 3)) + 1;
}

} // namespace

LayerShadow::LayerShadow(View *owner) : m_owner(owner)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void LayerShadow::sync()
{
    QWidget *parent = m_owner->parentWidget();
    // The shadow follows its owner into a new parent and is restacked only then.
    if (parentWidget() != parent) {
        setParent(parent);
        if (parent)
            stackUnder(m_owner);
    }
    const Layer &layer = m_owner->layer();
    // The shadow fades with the view: shadow opacity 0.5 under a view at presentation opacity 0.4
    // is drawn at 0.2.
    const qreal opacity = layer.shadowOpacity() * layer.presentationOpacity();
    const bool shows = parent && !m_owner->isHidden() && opacity > 0.001 && layer.shadowColor().alpha() > 0;
    if (!shows) {
        hide();
        return;
    }

    const QRect frame = m_owner->geometry();
    const qreal scale = layer.presentationScale();
    QPainterPath path = layer.shadowPath();
    // Without a path, the shadow takes the view's bounds. A set path is in bounds coordinates and
    // is shifted so that the bounds' origin becomes 0,0.
    if (path.isEmpty())
        path.addRect(QRectF(QPointF(0, 0), layer.presentationBounds().size()));
    else
        path.translate(-layer.presentationBounds().topLeft());
    if (scale > 0 && scale != 1.0)
        path = QTransform::fromScale(scale, scale).map(path);
    // The picture depends on the path alone, so a view that moves or resizes under a fixed path
    // keeps its picture.
    const QRect pathRect = path.boundingRect().toAlignedRect();
    path.translate(-pathRect.topLeft());

    Shape shape;
    shape.radius = layer.shadowRadius();
    shape.margin = marginFor(shape.radius);
    shape.path = path;
    shape.color = layer.shadowColor();
    shape.size = pathRect.size() + QSize(2 * shape.margin, 2 * shape.margin);
    if (!(shape == m_shape)) {
        // Drawn at the next paint: a layout may change the shadow more than once before it shows.
        m_shape = shape;
        m_image = QImage();
        update();
    }
    // The offset is rounded to whole pixels and moves only the widget, so changing it never
    // renders the picture again.
    const QPoint offset(int(std::lround(layer.shadowOffset().width())), int(std::lround(layer.shadowOffset().height())));
    // For example, a frame at (10,20) with the path at (0,0), an offset of (0,-3) and a margin of
    // 7 places the shadow at (3,10).
    const QRect rect(frame.topLeft() + pathRect.topLeft() + offset - QPoint(shape.margin, shape.margin), shape.size);
    if (geometry() != rect)
        setGeometry(rect);
    if (!qFuzzyCompare(m_opacity, opacity)) {
        m_opacity = opacity;
        update();
    }
    show();
}

QImage LayerShadow::render(const Shape &shape)
{
    QImage image(shape.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QGraphicsScene scene;
    QGraphicsPathItem *item = scene.addPath(shape.path, Qt::NoPen, shape.color);
    if (shape.radius > 0) {
        auto *blur = new QGraphicsBlurEffect;
        blur->setBlurRadius(shape.radius * 2);
        blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
        item->setGraphicsEffect(blur);
    }
    QPainter painter(&image);
    // The source starts at minus the margin, so the path, drawn from 0,0 in scene coordinates,
    // lands that margin in from the image's edges, leaving room for the blur.
    const QRectF source(-shape.margin, -shape.margin, shape.size.width(), shape.size.height());
    scene.render(&painter, QRectF(image.rect()), source);
    return image;
}

void LayerShadow::restack(QWidget *parent)
{
    if (!parent)
        return;
    for (QObject *child : parent->children()) {
        auto *shadow = qobject_cast<LayerShadow *>(child);
        if (shadow && shadow->m_owner->parentWidget() == parent)
            shadow->stackUnder(shadow->m_owner);
    }
}

void LayerShadow::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        m_image = render(m_shape);
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    painter.drawImage(0, 0, m_image);
}

} // namespace ui
