#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

// Where an item row of size w × h puts its parts: the title on one or two lines, the summary on up
// to four, the source line under it with the state icon, and the thumbnail at the lower right.
struct GRItemRowLayout {
    static constexpr qreal kTextLeft = 63;
    static constexpr qreal kTextRightMargin = 45;
    static constexpr qreal kThumbSide = 72;
    static constexpr qreal kThumbReserve = kThumbSide + 16;
    static inline const QRectF kUnreadDot{49, 17, 7, 8};

    struct Input {
        QSizeF size;
        QString title;
        QFont titleFont;
        QString summary;
        QFont summaryFont;
        QFont sourceFont;
        bool hasThumbnail = false;
        QSizeF serviceIconSize; // empty without an icon
    };

    int titleLines = 1;
    int summaryLines = 0;
    QRectF title;
    QRectF summary;
    QRectF source;
    QRectF thumbnail;
    QRectF serviceIcon; // empty without an icon

    static GRItemRowLayout make(const Input &input);
};
