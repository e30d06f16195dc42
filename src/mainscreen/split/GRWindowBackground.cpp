/*
 * Tiles the theme's landscape subscription-list background as a pattern brush over the window's
 * content view.
 */
#include "mainscreen/split/GRWindowBackground.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/Window.h"

void GRWindowBackground::paint(ui::Window &window)
{
    window.contentView()->setBackgroundColor(GRThemeManager::sharedInstance().taglistBgImageLandscape().patternBrush());
}
