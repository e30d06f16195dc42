/*
 * Shows a section title as a bold white label with a dark shadow on a vertical grey gradient,
 * inset from both sides.
 */
#include "platform/ui/tables/TableSectionTitleView.h"

#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/Label.h"

#include <QLinearGradient>

namespace ui {

namespace {
constexpr qreal kTextInset = 12.0;
}

TableSectionTitleView::TableSectionTitleView(const QString &title) : m_label(new Label)
{
    QLinearGradient gradient(0, 0, 0, 1);
    // ObjectMode makes the 0..1 coordinates relative to the painted area, so the gradient spans
    // top to bottom at any height.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, QColor(144, 159, 170));
    gradient.setColorAt(1, QColor(184, 193, 200));
    setBackgroundColor(QBrush(gradient));
    m_label->setText(title);
    m_label->setFont(Font::boldSystemFont(18));
    m_label->setTextColor(Qt::white);
    m_label->setShadowColor(QColor(0, 0, 0, 110));
    m_label->setShadowOffset(QSizeF(0, 1));
    addSubview(m_label);
}

QString TableSectionTitleView::title() const
{
    return m_label->text();
}

void TableSectionTitleView::layoutSubviews()
{
    const QSizeF size = bounds().size();
    // The label fills the full height with kTextInset on each side. A 20-wide view gives 20 - 24 =
    // -4, which is clamped to 0.
    m_label->setFrame(QRectF(kTextInset, 0, std::max<qreal>(0, size.width() - 2 * kTextInset), size.height()));
}

} // namespace ui
