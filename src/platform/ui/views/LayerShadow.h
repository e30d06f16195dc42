#pragma once

#include <QImage>
#include <QPainterPath>
#include <QWidget>

namespace ui {

class View;

// The shadow of a view's layer. Qt clips a widget to its parent, so the shadow is a sibling widget
// kept just below its view in the same superview, following the view's place on screen, its opacity
// and whether it shows. It takes no touches.
class LayerShadow : public QWidget
{
    Q_OBJECT
public:
    explicit LayerShadow(View *owner);

    // Follows the owner's layer: superview, frame, opacity, hidden state and shadow fields.
    void sync();

    // Puts every shadow among `parent`'s children directly below its own view.
    static void restack(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Shape
    {
        QPainterPath path;
        qreal radius = 0;
        QColor color;
        QSize size;
        int margin = 0;
        bool operator==(const Shape &) const = default;
    };
    static QImage render(const Shape &shape);

    View *m_owner;
    Shape m_shape;
    QImage m_image;
    qreal m_opacity = 0;
};

} // namespace ui
