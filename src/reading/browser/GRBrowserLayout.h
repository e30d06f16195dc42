#pragma once

#include <QRectF>

// Where the in-app browser puts its toolbar, controls and page for its size, outside full screen
// (a 40-point strip left free for the pane beneath) or in it.
struct GRBrowserLayout {
    static constexpr qreal kToolbarHeight = 41;
    static constexpr qreal kLeftMargin = 40;

    QRectF mask;
    QRectF toolbar;
    QRectF quitButton;
    QRectF webView;
    QRectF scaleButton;
    QRectF actionButton;
    QRectF forwardButton;
    QRectF backButton;
    QRectF urlField;
    QRectF indicator;
    // The stop and the reload button share it.
    QRectF loadButton;
    QRectF titleLabel;

    static GRBrowserLayout layout(qreal width, qreal height, bool fullScreen);
};
