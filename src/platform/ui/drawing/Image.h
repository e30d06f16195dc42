#pragma once

#include <QBrush>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class QPainter;

namespace foundation {
class Bundle;
}

namespace ui {

// A picture with a size in points. Pictures from the bundle are found by name: a vector picture
// ("x.svg") is rendered at the screen's scale, otherwise the bitmap ("x@2x.png" on a doubled
// screen, then "x.png"). A stretchable copy keeps its caps and stretches the middle.
class Image
{
public:
    Image() = default;
    // From the bundle's top level or its images/ folder; null when there is no such picture.
    static Image named(const QString &name);
    static Image fromFile(const QString &path, qreal scale = 1.0);
    static Image fromPixmap(const QPixmap &pixmap, qreal scale = 1.0);
    // Renders a vector file at `size` points and the given scale.
    static Image fromSvg(const QString &path, qreal scale, QSizeF size = QSizeF());

    bool isNull() const { return !m_data || m_data->pixmap.isNull(); }
    QSizeF size() const;
    qreal scale() const { return m_data ? m_data->scale : 1.0; }
    QPixmap pixmap() const { return m_data ? m_data->pixmap : QPixmap(); }

    Image stretchable(int leftCapWidth, int topCapHeight) const;
    int leftCapWidth() const { return m_data ? m_data->leftCap : 0; }
    int topCapHeight() const { return m_data ? m_data->topCap : 0; }

    // Draws into the rectangle, stretching (around the caps when it has them).
    void drawInRect(QPainter &painter, const QRectF &rect) const;
    void drawAtPoint(QPainter &painter, const QPointF &point) const;
    // A brush that tiles the picture at its size in points.
    QBrush patternBrush() const;

    // The screen scale vector pictures are rendered at: the primary screen's.
    static qreal screenScale();
    static void clearCache();
    // The bundle pictures are looked up in (the main bundle when null); clears the cache.
    static void setBundle(const foundation::Bundle *bundle);

private:
    struct Data
    {
        QPixmap pixmap;
        qreal scale = 1.0;
        int leftCap = 0;
        int topCap = 0;
    };
    std::shared_ptr<const Data> m_data;
};

} // namespace ui
