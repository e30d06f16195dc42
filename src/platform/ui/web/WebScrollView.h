#pragma once

#include "platform/foundation/Timer.h"
#include "platform/ui/tables/ScrollAnimator.h"
#include "platform/ui/tables/ScrollView.h"
#include "platform/ui/web/WebPressHold.h"

#include <QPointer>

#include <QWebEngineView>

namespace ui {

// The scroll view of a web view. Its offset is the page's scroll position: a drag or the wheel
// moves the offset and the page follows, and the page's own scrolling (keys, anchors) moves the
// offset. The engine has no overscroll, so past either end the page itself stands still and is
// shown displaced by the pull, with the scroll view's subviews (placed in page coordinates) in
// the gap. Wheel movement past an end pulls the same way and counts as a drag that ends when the
// wheel rests.
class WebScrollView : public ScrollView
{
    Q_OBJECT
public:
    // How long the wheel rests before its pull counts as let go.
    static constexpr std::chrono::milliseconds kWheelRest{200};

    explicit WebScrollView(QWebEngineView *engine, const QRectF &frame = QRectF());
    ~WebScrollView() override;

    QWebEngineView *engineView() const { return m_engine; }
    // The page's height, at least the view's.
    void setPageContentHeight(qreal height);
    // The page scrolled by itself.
    void pageScrolled(const QPointF &position);
    // Back to the top at once, nothing pending (a web view taken up again).
    void resetScrolling();

    void touchesCancelled() override;

protected:
    void contentOffsetChanged() override;
    void boundsSizeChanged(const QSizeF &oldSize) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void placeEngine();
    void watchInput();
    void pullByWheel(qreal delta);
    void endWheelPull();
    QPointF restingOffset() const;

    QPointer<QWebEngineView> m_engine;
    WebPressHold m_hold;
    qreal m_pageHeight = 0;
    // The page position last asked for, and how many of those requests the page has yet to answer.
    qreal m_requestedY = 0;
    int m_pendingScrolls = 0;
    // The wheel's pull past an end, before resistance (negative above the top).
    qreal m_wheelPull = 0;
    bool m_wheelPulling = false;
    foundation::Timer m_wheelRest;
    ScrollAnimator m_springBack;
};

} // namespace ui
