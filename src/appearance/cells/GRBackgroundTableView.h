#pragma once

#include "platform/ui/drawing/Image.h"
#include "platform/ui/tables/TableView.h"

// A table that draws a picture behind its rows: tiled when the picture is narrow, centred once
// when it is wide (the subscription list and the feed search).
class GRBackgroundTableView : public ui::TableView {
    Q_OBJECT
public:
    // Pictures at least this wide are centred rather than tiled.
    static constexpr qreal kCentredWidth = 200;

    GRBackgroundTableView(const QRectF &frame, const ui::Image &backgroundImage);

    ui::Image bgImage() const { return m_bgImage; }
    void setBgImage(const ui::Image &image);

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    ui::Image m_bgImage;
};
