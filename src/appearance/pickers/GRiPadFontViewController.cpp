/*
 * Builds the popover's view in code and serves the family list to its table, passing every button
 * press and row choice to the font delegate. The delegate is held by a raw pointer plus a weak
 * token, so calls stop once the delegate is destroyed. After a choice the list reloads on a 100 ms
 * single-shot timer, and leaving the screen cancels it. The reload lets the dots reread the
 * configured family.
 */
#include "appearance/pickers/GRiPadFontViewController.h"

#include "appearance/pickers/GRiPadFontTableCell.h"
#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"

#include <cmath>

GRiPadFontViewController::GRiPadFontViewController(QObject *parent) : ui::ViewController(parent)
{
    setContentSizeForViewInPopover(kContentSize);
}

const QStringList &GRiPadFontViewController::fontStyles()
{
    static const QStringList styles{QStringLiteral("Helvetica"), QStringLiteral("Verdana"),
                                    QStringLiteral("Times New Roman"), QStringLiteral("Palatino"),
                                    QStringLiteral("Georgia"), QStringLiteral("Cochin"),
                                    QStringLiteral("Baskerville")};
    return styles;
}

WebViewFontDelegate *GRiPadFontViewController::fontDelegate() const
{
    // The token expires when the delegate's shared flag dies with the delegate, so a destroyed
    // delegate reads as null rather than as a dangling pointer.
    return m_fontDelegateAlive.expired() ? nullptr : m_fontDelegate;
}

void GRiPadFontViewController::setFontDelegate(WebViewFontDelegate *delegate)
{
    m_fontDelegate = delegate;
    m_fontDelegateAlive = delegate ? delegate->aliveToken() : std::weak_ptr<bool>();
}

void GRiPadFontViewController::loadView()
{
    const QSizeF size = contentSizeForViewInPopover();
    auto *root = new ui::View(QRectF(QPointF(), size));
    setView(root);
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    // The two buttons split the width less a 10-point margin: with the 208-point content, each is
    // (208 - 10) / 2 - 1 = 98 wide, and the larger one starts at x = 98.
    const qreal buttonWidth = (size.width() - 10) / 2 - 1;

    m_smaller = new ui::Button(QRectF(0, 0, buttonWidth, kButtonHeight));
    m_smaller->setImage(theme.fontSizeSmallImage());
    m_smaller->setBackgroundColor(Qt::transparent);
    m_smaller->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { narrowButton(); });

    m_larger = new ui::Button(QRectF(buttonWidth, 0, buttonWidth, kButtonHeight));
    m_larger->setImage(theme.fontSizeLargeImage());
    m_larger->setBackgroundColor(Qt::transparent);
    m_larger->addTarget(ui::ControlEvent::TouchUpInside, this, [this](ui::Control *) { enLargeButton(); });

    const ui::Image dividerImage = theme.fontSizeDividinglingImage();
    const QSizeF divider = dividerImage.size();
    auto *dividing = new ui::ImageView(dividerImage);
    dividing->setFrame(QRectF(QPointF(std::ceil((size.width() - 10) / 2 - divider.width() / 2), kButtonHeight), divider));

    // The list starts below the buttons and the divider, and keeps 12 points clear on the right
    // and 10 at the bottom.
    const qreal top = kButtonHeight + divider.height();
    m_fontFamilyTableView = new ui::TableView(QRectF(0, top, size.width() - 12, size.height() - 10 - top));
    m_fontFamilyTableView->setRowHeight(kRowHeight);
    m_fontFamilyTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_fontFamilyTableView->setBackgroundColor(Qt::transparent);
    m_fontFamilyTableView->setDataSource(this);
    m_fontFamilyTableView->setDelegate(this);

    root->addSubview(m_larger);
    root->addSubview(m_smaller);
    root->addSubview(dividing);
    root->addSubview(m_fontFamilyTableView);
}

void GRiPadFontViewController::narrowButton()
{
    if (WebViewFontDelegate *delegate = fontDelegate())
        delegate->fontSizeAdded(false);
}

void GRiPadFontViewController::enLargeButton()
{
    if (WebViewFontDelegate *delegate = fontDelegate())
        delegate->fontSizeAdded(true);
}

int GRiPadFontViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(fontStyles().size());
}

ui::TableViewCell *GRiPadFontViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                    const ui::IndexPath &indexPath)
{
    // The cast holds because only this method makes cells under this identifier.
    auto *cell = static_cast<GRiPadFontTableCell *>(tableView->dequeueReusableCellWithIdentifier(CellIdentifier));
    if (!cell) {
        cell = new GRiPadFontTableCell(ui::TableViewCellStyle::Default, CellIdentifier);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // The row doubles as the font type, which picks the sample picture from the cell's own table
    // in the same order.
    cell->setFontType(indexPath.row);
    cell->setFontString(fontStyles().value(indexPath.row));
    return cell;
}

void GRiPadFontViewController::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &indexPath)
{
    // If the delegate's handler destroyed this controller, the guard returns before the timer
    // touches any member.
    const QPointer<GRiPadFontViewController> self(this);
    if (WebViewFontDelegate *delegate = fontDelegate())
        delegate->fontFamilyChange(fontStyles().value(indexPath.row));
    if (!self)
        return;
    // The reload waits 100 ms so that the cells, which read the family from the configuration,
    // draw the choice the delegate stored.
    m_reload = foundation::Timer::singleShot(kReloadDelay, [this] {
        if (m_fontFamilyTableView)
            m_fontFamilyTableView->reloadData();
    });
}

void GRiPadFontViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    m_reload.cancel();
}
