/*
 * Computes the toolbar and pane frames from the screen size, the orientation, whether the reader
 * is forward and whether the browser fills the screen.
 */
#include "mainscreen/split/GRSplitLayout.h"

GRSplitLayout::Frames GRSplitLayout::frames(QSizeF size, bool portrait, bool readerForward, bool browserFullScreen)
{
    const qreal W = size.width(), H = size.height();
    Frames f;
    if (browserFullScreen) {
        f.toolbar = QRectF(-448, 0, kToolbarWidth, H);
        f.tagList = QRectF(-kTagListWidth, 0, kTagListWidth, H);
        f.itemList = QRectF(-kItemListWidth, 0, kItemListWidth, H);
        f.browser = QRectF(0, 0, W, H);
    } else {
        f.toolbar = QRectF(0, 0, kToolbarWidth, H);
        f.tagList = QRectF(portrait && readerForward ? -276 : kToolbarWidth, 0, kTagListWidth, H);
        // Example: not forward gives x 364; forward gives 0 in landscape and -320 in portrait.
        const qreal listX = readerForward ? (portrait ? -kTagListWidth : 0) : kItemListOpenX;
        f.itemList = QRectF(listX, 0, kItemListWidth, H);
    }
    // Portrait reader: x 44, width W - 44; landscape reader: x 364, width W - 364.
    f.reader = portrait ? QRectF(kToolbarWidth, 0, W - kToolbarWidth, H) : QRectF(kItemListOpenX, 0, W - kItemListOpenX, H);
    if (!browserFullScreen)
        f.browser = f.reader;
    return f;
}
