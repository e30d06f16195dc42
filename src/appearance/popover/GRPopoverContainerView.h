#pragma once

#include "appearance/popover/GRPopoverContainerViewProperties.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/views/View.h"

#include <QPointer>

// The drawn frame of a popover: a body of the content's size (plus the edge margins) with an
// arrow on one side pointing at the anchor. It places itself beside the anchor inside the display
// area, trying the arrow pointing up (the frame below the anchor) and then left (the frame to the
// anchor's right) and keeping the one that shows more of the body; only those two are placed. The
// frame keeps out of the region below `heightLimit` (the bottom of the window in the display
// area's coordinates), so it never hangs off the screen.
class GRPopoverContainerView : public ui::View {
    Q_OBJECT
public:
    // Deep as the band the arrow stands in, whatever its picture.
    static constexpr qreal kArrowBand = 20;

    GRPopoverContainerView(const QSizeF &size, const QRectF &anchorRect, const QRectF &displayArea,
                           unsigned permittedArrowDirections, const GRPopoverContainerViewProperties &properties,
                           qreal heightLimit);

    void updatePositionWithAnchorRect(const QRectF &anchorRect, const QRectF &displayArea,
                                      unsigned permittedArrowDirections, qreal heightLimit);

    unsigned arrowDirection() const { return m_arrowDirection; }
    QRectF arrowRect() const { return m_arrowRect; }
    QRectF bgRect() const { return m_bgRect; }
    QRectF borderRect() const { return m_borderRect; }
    QPointF offset() const { return m_offset; }
    QSizeF correctedSize() const { return m_correctedSize; }
    const GRPopoverContainerViewProperties &properties() const { return m_properties; }

    ui::View *contentView() const { return m_contentView; }
    // Placed in the content rectangle; the frame does not own it.
    void setContentView(ui::View *view);
    // Where the content goes, in the frame's own coordinates; empty without a placed direction.
    QRectF contentRect() const;
    QSizeF contentSize() const { return contentRect().size(); }

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    struct Placement {
        unsigned direction = GRPopoverArrowDirection::Unknown;
        QPointF offset;
        QRectF arrowRect;
        QRectF bgRect;
    };
    Placement placeUp(const QRectF &anchor, const QRectF &display) const;
    Placement placeLeft(const QRectF &anchor, const QRectF &display, qreal heightLimit) const;
    void determineGeometry(const QRectF &anchor, const QRectF &display, unsigned permitted, qreal heightLimit);
    QRectF placedFrame() const;
    void displayBorder(QPainter &painter) const;

    GRPopoverContainerViewProperties m_properties;
    QSizeF m_correctedSize;
    unsigned m_arrowDirection = GRPopoverArrowDirection::Unknown;
    ui::Image m_arrowImage;
    QRectF m_arrowRect;
    QRectF m_bgRect;
    QRectF m_borderRect;
    QPointF m_offset;
    QPointer<ui::View> m_contentView;
};
