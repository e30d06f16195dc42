/*
 * Fills a window's content view with the theme's landscape tag-list picture, tiled as a pattern
 * brush.
 */
#include "mainscreen/GRWindowBackground.h"

#include "appearance/GRThemeManager.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

void GRWindowBackground::paint(ui::Window &window)
{
    window.contentView()->setBackgroundColor(GRThemeManager::sharedInstance().taglistBgImageLandscape().patternBrush());
}
