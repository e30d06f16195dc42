/*
 * Computes every frame of the browser pane from its size. The left margin is dropped in full
 * screen, and the four right-hand buttons are packed 49 points apart leftward from the scale
 * button.
 */
#include "reading/browser/GRBrowserLayout.h"

#include <cmath>

GRBrowserLayout GRBrowserLayout::layout(qreal width, qreal height, bool fullScreen)
{
    const qreal left = fullScreen ? 0 : kLeftMargin;
    constexpr qreal buttonWidth = 24;
    constexpr qreal buttonGap = 25;
    GRBrowserLayout l;
    l.mask = QRectF(0, 0, width, height);
    l.toolbar = QRectF(0, 0, width, kToolbarHeight);
    l.quitButton = QRectF(left - 1, 0, 65, kToolbarHeight);
    l.webView = QRectF(left, kToolbarHeight, width - left, height - kToolbarHeight);
    l.scaleButton = QRectF(width - 43, 0, buttonWidth, kToolbarHeight);
    l.actionButton = l.scaleButton.translated(-(buttonGap + buttonWidth), 0);
    l.forwardButton = l.actionButton.translated(-(buttonGap + buttonWidth), 0);
    l.backButton = l.forwardButton.translated(-(buttonGap + buttonWidth), 0);
    const qreal fieldX = left + 68;
    // For 1024 by 748 outside full screen, the back button sits at 834, so the field runs from 108
    // with width 701, the load button sits at ceil(809 - 23) = 786, and the title starts at 152
    // with width 631.
    l.urlField = QRectF(fieldX, 5, (l.backButton.x() - buttonGap) - fieldX, 32);
    l.indicator = QRectF(l.urlField.x() + 8, 11, 24, 20);
    l.loadButton = QRectF(std::ceil(l.urlField.right() - 8 - 15), 5, 15, 32);
    l.titleLabel = QRectF(l.indicator.right() + 12, 5, l.urlField.width() - 70, 32);
    return l;
}
