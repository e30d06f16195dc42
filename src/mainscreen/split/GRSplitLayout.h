#pragma once

#include <QRectF>
#include <QSizeF>

// Where the main screen puts its toolbar and panes for a given size and state.
struct GRSplitLayout
{
    static constexpr qreal kToolbarWidth = 44;
    static constexpr qreal kTagListWidth = 320;
    static constexpr qreal kItemListWidth = 404;
    static constexpr qreal kItemListOpenX = 364;

    struct Frames
    {
        QRectF toolbar;
        QRectF tagList;
        QRectF itemList;
        QRectF reader;
        QRectF browser;
    };

    static Frames frames(QSizeF size, bool portrait, bool readerForward, bool browserFullScreen);
};
