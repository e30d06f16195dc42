/*
 * Builds the bar over the item list from theme images and lays its two buttons and feed icon out
 * in a row. The constructor creates the children and calls updateTheme. That sizes the bar and
 * each button to its image, then calls placeControls, so positions follow the current image
 * widths.
 */
#include "reading/list/GRItemListMenuBar.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/controls/Button.h"
#include "reader/model/GRFeed.h"

namespace {
// Left edge of the first button in bar coordinates; each later control starts at the right of the
// one before plus its gap. For example, a 40-wide mark button ends at 313, so the info button
// starts at 318.
constexpr qreal kMarkAsReadX = 273;
constexpr qreal kButtonGap = 5;
constexpr qreal kIconGap = 17;
constexpr qreal kIconY = 14;
constexpr qreal kIconSide = GRFeed::IconSide;
} // namespace

GRItemListMenuBar::GRItemListMenuBar() : ui::ImageView(GRThemeManager::sharedInstance().itemlistMenuBGImage())
{
    setUserInteractionEnabled(true);
    m_markAsReadButton = new ui::Button;
    m_infoButton = new ui::Button;
    m_feedIcon = new ui::ImageView(QRectF(0, 0, kIconSide, kIconSide));
    addSubview(m_markAsReadButton);
    addSubview(m_infoButton);
    addSubview(m_feedIcon);
    updateTheme();
}

void GRItemListMenuBar::updateTheme()
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const ui::Image bar = theme.itemlistMenuBGImage();
    setImage(bar);
    // Keeps the origin and takes the image's size, so another bar picture resizes the bar.
    setFrame(QRectF(frame().topLeft(), bar.size()));
    const ui::Image markAsRead = theme.itemlistMarkAsReadImage();
    m_markAsReadButton->setImage(markAsRead);
    m_markAsReadButton->setFrame(QRectF(m_markAsReadButton->frame().topLeft(), markAsRead.size()));
    const ui::Image info = theme.itemlistInfoImage();
    m_infoButton->setImage(info);
    m_infoButton->setFrame(QRectF(m_infoButton->frame().topLeft(), info.size()));
    placeControls();
}

void GRItemListMenuBar::placeControls()
{
    m_markAsReadButton->setFrame(QRectF(QPointF(kMarkAsReadX, 0), m_markAsReadButton->frame().size()));
    m_infoButton->setFrame(QRectF(QPointF(m_markAsReadButton->frame().right() + kButtonGap, 0), m_infoButton->frame().size()));
    // The icon is a square of GRFeed::IconSide and sits lower than the buttons, at kIconY.
    m_feedIcon->setFrame(QRectF(m_infoButton->frame().right() + kIconGap, kIconY, kIconSide, kIconSide));
}
