#pragma once

#include "platform/ui/views/View.h"

#include <QPointer>

// The strip of banners under an ad canvas's page. It is dragged up and down between its two
// limits, and a tap moves it to the other end; the page above it grows and shrinks with it, so
// the page always ends where the strip lets it.
class TallyAdListView : public ui::View {
    Q_OBJECT
public:
    explicit TallyAdListView(const QRectF &frame);

    ui::View *webView() const { return m_webView; }
    void setWebView(ui::View *webView) { m_webView = webView; }
    // The highest and the lowest top edge the strip may take.
    int upperLocationLimit() const { return m_upperLocationLimit; }
    void setUpperLocationLimit(int y) { m_upperLocationLimit = y; }
    int lowerLocationLimit() const { return m_lowerLocationLimit; }
    void setLowerLocationLimit(int y) { m_lowerLocationLimit = y; }

    void dragToYPosition(qreal y);
    // Moves the strip within its limits, and the page's end with it.
    void dragByYDisplacement(qreal dy);
    void updateWebViewFrame(qreal dh);

protected:
    void touchesBegan(const QPointF &point) override;
    void touchesMoved(const QPointF &point) override;
    void touchesEnded(const QPointF &point) override;
    void touchesCancelled() override;

private:
    // The touch in the superview's coordinates, which the strip's moves do not shift.
    QPointF inSuperview(const QPointF &point) const;

    QPointer<ui::View> m_webView;
    int m_upperLocationLimit = 0;
    int m_lowerLocationLimit = 0;
    QPointF m_lastTouch;
    bool m_dragging = false;
};
