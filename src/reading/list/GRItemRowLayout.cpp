#include "reading/list/GRItemRowLayout.h"

#include <QFontMetricsF>
#include <cmath>

GRItemRowLayout GRItemRowLayout::make(const Input &input)
{
    GRItemRowLayout layout;
    const qreal w = input.size.width(), h = input.size.height();
    layout.thumbnail = QRectF(w - kTextRightMargin - kThumbSide - 1, h - 5 - kThumbSide, kThumbSide, kThumbSide);

    const qreal textWidth = w - kTextLeft - kTextRightMargin;
    const qreal narrowWidth = std::trunc(textWidth - (input.hasThumbnail ? kThumbReserve : 0));

    const QFontMetricsF titleMetrics(input.titleFont);
    layout.titleLines = titleMetrics.horizontalAdvance(input.title) > textWidth ? 2 : 1;
    layout.title = QRectF(kTextLeft, 11, textWidth, layout.titleLines * titleMetrics.height());

    const QFontMetricsF summaryMetrics(input.summaryFont);
    qreal summaryTop = 11 + layout.title.height() + 10 - 3;
    if (layout.titleLines == 2)
        summaryTop -= 2;
    const qreal summaryWidth = std::trunc(summaryMetrics.horizontalAdvance(input.summary));
    int lines = narrowWidth > 0 ? int(std::ceil(summaryWidth / narrowWidth)) : 0;
    if (lines > 3)
        lines = layout.titleLines == 1 ? 4 : 3;
    layout.summaryLines = lines;
    layout.summary = QRectF(kTextLeft, summaryTop, narrowWidth, lines * summaryMetrics.height());

    const qreal sourceTop = summaryTop + layout.summary.height() + 8 - 3;
    qreal iconShift = 0;
    if (!input.serviceIconSize.isEmpty()) {
        layout.serviceIcon = QRectF(QPointF(kTextLeft, sourceTop - 2), input.serviceIconSize);
        iconShift = input.serviceIconSize.width() + 5;
    }
    layout.source = QRectF(kTextLeft + iconShift, sourceTop, narrowWidth - iconShift, QFontMetricsF(input.sourceFont).height());
    return layout;
}
