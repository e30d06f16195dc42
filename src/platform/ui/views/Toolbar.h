#pragma once

#include "platform/ui/views/View.h"

#include <QList>
#include <QPointer>

namespace ui {

class BarButtonItem;

// A bar of items in a row: titled and pictured items as buttons, items with views of their own,
// fixed spaces of their width, and flexible spaces sharing what is left. The items stay their
// owner's; setting the items again lays the bar out anew.
class Toolbar : public View
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44;
    static constexpr qreal kMargin = 6;
    static constexpr qreal kSpacing = 10;

    explicit Toolbar(const QRectF &frame = QRectF());

    QList<BarButtonItem *> items() const;
    void setItems(const QList<BarButtonItem *> &items);
    // The item's view on the bar, or null when it shows none.
    View *viewForItem(BarButtonItem *item) const;

    // The platform's bar styles: 0 default (tinted), 1 and 2 black.
    int barStyle() const { return m_barStyle; }
    void setBarStyle(int style);
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);

protected:
    void layoutSubviews() override;
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    void clear();

    struct Slot {
        QPointer<BarButtonItem> item;
        QPointer<View> view;
        bool ownView = false;
    };
    QList<Slot> m_slots;
    int m_barStyle = 0;
    QColor m_tintColor;
};

} // namespace ui
