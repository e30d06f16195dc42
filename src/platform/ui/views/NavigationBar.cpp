/*
 * Builds a bar's subviews from one navigation item and lays them out left, right and centre.
 * showItem and setItems both go through display, which connects the shown item's changed and
 * destroyed signals to rebuild. rebuild deletes the views the bar made, detaches the ones the item
 * supplied, then recreates the side and title views and lays them out. Without a stack, the back
 * button calls onBack; with one, it pops after asking the delegate.
 */
#include "platform/ui/views/NavigationBar.h"

#include "platform/foundation/LivePointers.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/BarItemButton.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/drawing/TextDrawing.h"

#include <QLinearGradient>
#include <QPainter>

namespace ui {

namespace {
// A function-local static gives one painter, shared by every bar and created on first use.
NavigationBar::BackgroundPainter &backgroundPainter()
{
    static NavigationBar::BackgroundPainter painter;
    return painter;
}
constexpr qreal kMargin = 5;
} // namespace

NavigationBar::NavigationBar(const QRectF &frame) : View(frame)
{
    setAutoresizingMask(AutoresizingFlag::FlexibleWidth);
}

void NavigationBar::setBackgroundPainter(BackgroundPainter painter)
{
    backgroundPainter() = std::move(painter);
}

// With the stack cleared, topItem is null, so the back button calls onBack instead of popping.
void NavigationBar::showItem(NavigationItem *item, const QString &backTitle)
{
    m_items.clear();
    display(item, backTitle);
}

void NavigationBar::setItems(const QList<NavigationItem *> &items)
{
    m_items = foundation::guardedPointers(items);
    QString backTitle;
    // The back title prefers the lower item's back bar button item title. With fewer than two
    // items it stays empty, and then no back button is made.
    if (NavigationItem *below = backItem())
        backTitle = below->backBarButtonItem() ? below->backBarButtonItem()->title() : below->title();
    display(topItem(), backTitle);
}

QList<NavigationItem *> NavigationBar::items() const
{
    return foundation::livePointers(m_items);
}

NavigationItem *NavigationBar::topItem() const
{
    const QList<NavigationItem *> stack = items();
    return stack.isEmpty() ? nullptr : stack.last();
}

NavigationItem *NavigationBar::backItem() const
{
    const QList<NavigationItem *> stack = items();
    return stack.size() < 2 ? nullptr : stack[stack.size() - 2];
}

void NavigationBar::goBack()
{
    NavigationItem *top = topItem();
    if (!top) {
        if (onBack)
            onBack();
        return;
    }
    if (m_delegate && !m_delegate->navigationBarShouldPopItem(this, top))
        return;
    QList<NavigationItem *> stack = items();
    // setItems works out the back title again, so popping [A, B, C] shows B with A's title on its
    // back button.
    stack.removeLast();
    setItems(stack);
}

void NavigationBar::display(NavigationItem *item, const QString &backTitle)
{
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    m_backTitle = backTitle;
    if (item) {
        connect(item, &NavigationItem::changed, this, &NavigationBar::rebuild);
        // An item deleted while shown leaves an empty bar, not views laid out for an item that is gone.
        connect(item, &QObject::destroyed, this, &NavigationBar::rebuild);
    }
    rebuild();
}

View *NavigationBar::viewForItem(BarButtonItem *item)
{
    View *view = BarItemButton::viewForItem(item);
    if (!view)
        return nullptr;
    addSubview(view);
    // Only views not taken from the item go into m_ownViews. rebuild deletes the buttons it made
    // but only detaches a custom view.
    if (view != item->customView())
        m_ownViews.append(view);
    return view;
}

void NavigationBar::rebuild()
{
    for (const auto &view : m_ownViews)
        delete view.data();
    m_ownViews.clear();
    // A view is detached only while it is still the bar's child, so a view the item has moved
    // elsewhere is not pulled out.
    for (View *old : {m_left.data(), m_right.data(), m_title.data()})
        if (old && old->superview() == this)
            old->removeFromSuperview();
    m_left = m_right = m_title = nullptr;
    m_back = nullptr;
    if (!m_item)
        return;

    if (m_item->leftBarButtonItem()) {
        m_left = viewForItem(m_item->leftBarButtonItem());
    } else if (!m_item->hidesBackButton() && !m_backTitle.isEmpty()) {
        m_back = new Button;
        m_back->setTitle(m_backTitle);
        m_back->setFont(Font::boldSystemFont(12));
        // The width is the title's width plus 30, capped at 200: text 80 wide gives a 110 by 30
        // button.
        m_back->setFrame(QRectF(0, 0, std::min<qreal>(200, TextDrawing::sizeWithFont(m_backTitle, m_back->font()).width() + 30), 30));
        m_back->addTarget(ControlEvent::TouchUpInside, this, [this](Control *) { goBack(); });
        addSubview(m_back);
        m_ownViews.append(m_back.data());
        m_left = m_back.data();
    }
    m_right = viewForItem(m_item->rightBarButtonItem());
    if (View *titleView = m_item->titleView()) {
        addSubview(titleView);
        m_title = titleView;
    } else {
        auto *label = new Label;
        label->setText(m_item->title());
        label->setFont(Font::boldSystemFont(20));
        label->setTextColor(Qt::white);
        label->setTextAlignment(Qt::AlignHCenter);
        label->setShadowColor(QColor(0, 0, 0, 128));
        addSubview(label);
        m_ownViews.append(label);
        m_title = label;
    }
    layoutSubviews();
}

void NavigationBar::layoutSubviews()
{
    const QRectF b = bounds();
    auto centreY = [&](View *v) { return (b.height() - v->frame().height()) / 2; };
    if (m_left)
        m_left->setFrame(QRectF(kMargin, centreY(m_left), m_left->frame().width(), m_left->frame().height()));
    if (m_right)
        m_right->setFrame(QRectF(b.width() - kMargin - m_right->frame().width(), centreY(m_right),
                                 m_right->frame().width(), m_right->frame().height()));
    if (m_title) {
        // A title view keeps its size and is centred on the bar. The built label spans the room
        // between the side views.
        if (m_title == m_item->titleView()) {
            const QSizeF s = m_title->frame().size();
            m_title->setFrame(QRectF((b.width() - s.width()) / 2, (b.height() - s.height()) / 2, s.width(), s.height()));
        } else {
            // Equal insets on both sides keep the label's text centred. In a 320-wide bar with a
            // left view ending at 85 and a right view starting at 260, side = max(85, 60) + 5 =
            // 90, so the label spans 90 to 230.
            const qreal side = std::max(m_left ? m_left->frame().right() : 0.0,
                                        m_right ? b.width() - m_right->frame().left() : 0.0) + kMargin;
            m_title->setFrame(QRectF(side, 0, std::max<qreal>(0, b.width() - 2 * side), b.height()));
        }
    }
}

void NavigationBar::drawRect(QPainter &painter, const QRectF &rect)
{
    if (backgroundPainter()) {
        backgroundPainter()(painter, rect);
        return;
    }
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, QColor(176, 188, 205));
    gradient.setColorAt(1, QColor(109, 132, 162));
    painter.fillRect(rect, gradient);
}

} // namespace ui
