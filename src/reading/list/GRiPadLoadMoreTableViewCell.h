#pragma once

#include "appearance/cells/GRCustomerTableViewCell.h"
#include "appearance/cells/OWTableViewCellView.h"
#include "platform/ui/controls/ActivityIndicatorView.h"

#include <QPointer>

// The status row at the end of the item list: one or two centred lines with a spinner, saying
// that more items can be loaded (style 0), how loading or the list stands (style 1), or why the
// list is empty (style 2, wrapped over several lines).
class GRiPadLoadMoreTableViewCell : public GRCustomerTableViewCell {
    Q_OBJECT
public:
    static inline const QString ReuseIdentifier = QStringLiteral("MoreCellIdentifier");
    enum Style { LoadMore = 0, Status = 1, EmptyList = 2 };

    explicit GRiPadLoadMoreTableViewCell(const QString &reuseIdentifier = ReuseIdentifier);

    void setStyle(int style, const QString &title, const QString &detail, bool loading);
    int style() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString detail() const { return m_detail; }
    void setDetail(const QString &detail) { m_detail = detail; }
    ui::ActivityIndicatorView *indicatorView() const { return m_indicatorView; }

    // The title's rectangle as drawn, and the detail's (empty without one).
    QRectF titleRect() const;
    QRectF detailRect() const;

protected:
    void layoutSubviews() override;
    void drawContentView(QPainter &painter, const QRectF &rect) override;

private:
    QFont titleFont() const;
    QRectF textArea() const;

    QPointer<ui::ActivityIndicatorView> m_indicatorView;
    QString m_title;
    QString m_detail;
    int m_style = LoadMore;
};
