/*
 * Fills the toolbar with the theme's portrait or landscape picture, and falls back to landscape
 * when no owner is set.
 */
#include "appearance/bars/GRSplitViewToolbar.h"

#include "appearance/theme/GRThemeManager.h"

void GRSplitViewToolbar::drawRect(QPainter &painter, const QRectF &rect)
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    const bool portrait = m_splitVC && m_splitVC->isPortrait();
    (portrait ? theme.gToolbarPortraitBGImage() : theme.gToolbarLandscapeBGImage()).drawInRect(painter, rect);
}
