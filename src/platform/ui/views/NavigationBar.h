#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/NavigationBarDelegate.h"
#include "platform/ui/views/View.h"

#include <QPointer>
#include <functional>

namespace ui {

// The bar at the top of a navigation controller: the top screen's left item (or a back button
// titled with the screen below's title), its title or title view, and its right item. A bar may
// instead keep a stack of items of its own, whose back button pops the top item when its delegate
// agrees. Every bar draws its background through one process-wide painter, so the application can
// dress all bars.
class NavigationBar : public View
{
    Q_OBJECT
public:
    static constexpr qreal kHeight = 44;
    using BackgroundPainter = std::function<void(QPainter &, const QRectF &)>;

    explicit NavigationBar(const QRectF &frame = QRectF());

    static void setBackgroundPainter(BackgroundPainter painter);

    // Shows `item`; `backTitle` is the title of the screen below (empty: no back button).
    void showItem(NavigationItem *item, const QString &backTitle);
    NavigationItem *item() const { return m_item; }
    Button *backButton() const { return m_back; }
    std::function<void()> onBack;

    // A stack of items, the last on top; its back button is titled by the item below.
    void setItems(const QList<NavigationItem *> &items);
    QList<NavigationItem *> items() const;
    NavigationItem *topItem() const;
    NavigationItem *backItem() const;
    void setDelegate(NavigationBarDelegate *delegate) { m_delegate = delegate; }

protected:
    void layoutSubviews() override;
    void drawRect(QPainter &painter, const QRectF &rect) override;

private:
    void display(NavigationItem *item, const QString &backTitle);
    void goBack();
    void rebuild();
    View *viewForItem(BarButtonItem *item);

    QPointer<NavigationItem> m_item;
    QList<QPointer<NavigationItem>> m_items;
    NavigationBarDelegate *m_delegate = nullptr;
    QString m_backTitle;
    QPointer<Button> m_back;
    QPointer<View> m_left;
    QPointer<View> m_right;
    QPointer<View> m_title;
    QList<QPointer<View>> m_ownViews;
};

} // namespace ui
