/*
 * Splits text into the lines that fit a rectangle and draws them one line height apart. lines does
 * all the layout and draw only places the strings it returns, so what is drawn always matches what
 * lines reports.
 */
#include "reading/list/GRTruncatedText.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

namespace GRTruncatedText {

QStringList lines(const QString &text, const QFont &font, const QRectF &rect)
{
    const QFontMetricsF metrics(font);
    // The line count is the height divided by the font's line height, plus 0.01 of slack against
    // rounding. For example, a height of 47.99 with 16-point lines gives floor(3.009), which is 3.
    const int maximum = int(std::floor(rect.height() / metrics.height() + 0.01));
    // No room for a line, no text, or no width gives an empty list.
    if (maximum < 1 || text.isEmpty() || rect.width() <= 0)
        return {};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList shown;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        // When the text wraps into fewer lines than fit, the loop ends when the layout runs out,
        // and no ellipsis is added.
        if (shown.size() + 1 == maximum) {
            // The last line that fits takes the rest of the text, cut with an ellipsis.
            shown.append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, rect.width()));
            break;
        }
        // Each wrapped line is trimmed of the spaces it broke at.
        shown.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return shown;
}

void draw(QPainter &painter, const QString &text, const QRectF &rect, const ui::TextStyle &style)
{
    const qreal lineHeight = QFontMetricsF(style.font).height();
    ui::TextStyle lineStyle = style;
    // Wrapping and eliding are off because each string is already one finished line.
    lineStyle.wraps = false;
    lineStyle.elide = Qt::ElideNone;
    const QStringList shown = lines(text, style.font, rect);
    for (int i = 0; i < shown.size(); ++i)
        ui::TextDrawing::drawText(painter, shown[i], QRectF(rect.x(), rect.y() + i * lineHeight, rect.width(), lineHeight),
                                  lineStyle);
}

} // namespace GRTruncatedText
