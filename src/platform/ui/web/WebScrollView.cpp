/*
 * Ties a ScrollView's offset to the scroll position of a web engine page. Offset changes from
 * drags, the wheel or animations arrive in contentOffsetChanged, which places the engine widget
 * and sends window.scrollTo, counting requests until their callbacks come back. pageScrolled takes
 * the page's own scrolling into the offset when nothing else is driving it. Wheel movement past an
 * end becomes a resisted pull in m_wheelPull, reported to the delegate as a drag. The pull ends on
 * a scroll-end phase, the rest timer or a press, and the offset then springs back to rest.
 */
#include "platform/ui/web/WebScrollView.h"

#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kSpringBackDuration = 0.25;
// One wheel notch of 120 angle units moves three lines of 20, which is 60 points.
constexpr qreal kLinePoints = 20.0;

// A wheel pull shows less the further it goes, never a whole view length.
qreal resistedPull(qreal pull, qreal length)
{
    // A zero or negative view length shows no pull at all.
    if (length <= 0)
        return 0;
    // With length 600, a pull of 600 shows 300 and a pull of 1200 shows 400; the shown value
    // approaches the length but never reaches it.
    return pull / (1 + std::abs(pull) / length);
}

} // namespace

WebScrollView::WebScrollView(QWebEngineView *engine, const QRectF &frame)
    : ScrollView(frame), m_engine(engine),
      m_springBack([this](const QPointF &offset) { setContentOffset(offset); }, [](ScrollAnimator::Purpose) {})
{
    setAlwaysBounceVertical(true);
    setShowsHorizontalScrollIndicator(false);
    // Content starts at the view's size until the page reports its height.
    setContentSize(bounds().size());
    engine->setParent(this);
    // Lowered so the scroll view's subviews draw above the page.
    engine->lower();
    // Watching the engine catches the input widget, which can appear as a child after
    // construction.
    engine->installEventFilter(this);
    watchInput();
    placeEngine();
}

WebScrollView::~WebScrollView()
{
    // The engine goes first: its page answers the scrolls still waiting, and they reach this view
    // while it is whole rather than half torn down with its children. It is forgotten before, so
    // the events of its own teardown are not taken for a live engine's.
    QWebEngineView *engine = m_engine;
    // With m_engine null, eventFilter, placeEngine and contentOffsetChanged ignore the engine's
    // teardown events.
    m_engine = nullptr;
    if (engine && engine->parent() == this) {
        engine->removeEventFilter(this);
        delete engine;
    }
}

void WebScrollView::watchInput()
{
    QWidget *input = m_engine ? m_engine->focusProxy() : nullptr;
    // The property marks a widget already watched, so repeated ChildAdded or ChildPolished events
    // install no second filter.
    if (!input || input->property("quillfeedWatched").toBool())
        return;
    input->setProperty("quillfeedWatched", true);
    m_hold.watch(input);
    input->installEventFilter(this);
}

void WebScrollView::setPageContentHeight(qreal height)
{
    m_pageHeight = height;
    // For example, a page of 300 in a 600-high view still gets a content height of 600.
    setContentSize(QSizeF(bounds().width(), std::max(height, bounds().height())));
    placeEngine();
}

void WebScrollView::pageScrolled(const QPointF &position)
{
    // While we drive the page, its reports trail behind.
    if (m_pendingScrolls > 0 || isTracking() || isDragging() || isDecelerating() || m_springBack.isRunning()
        || m_wheelPulling)
        return;
    // Reports within half a point of the offset are ignored.
    if (std::abs(position.y() - contentOffset().y()) < 0.5)
        return;
    // Recording the position first means contentOffsetChanged finds no difference and sends no
    // scrollTo back to the page.
    m_requestedY = position.y();
    setContentOffset(QPointF(0, position.y()));
}

void WebScrollView::resetScrolling()
{
    m_springBack.stop();
    m_wheelRest.cancel();
    m_wheelPull = 0;
    m_wheelPulling = false;
    // Zeroing this first means the reset to the top sends no script.
    m_requestedY = 0;
    setContentOffset(QPointF());
    m_hold.cancel();
}

void WebScrollView::touchesCancelled()
{
    ScrollView::touchesCancelled();
    m_hold.cancel();
}

void WebScrollView::contentOffsetChanged()
{
    ScrollView::contentOffsetChanged();
    placeEngine();
    const qreal maxY = std::max<qreal>(0, contentSize().height() - bounds().height());
    // The page position is clamped to its range, so a pull past an end never scrolls the page; an
    // offset of -40 gives 0.
    const qreal pageY = std::clamp<qreal>(contentOffset().y(), 0, maxY);
    if (!m_engine || std::abs(pageY - m_requestedY) < 0.5)
        return;
    m_requestedY = pageY;
    // The count rises before each request and its callback lowers it, never below zero;
    // pageScrolled ignores reports while it is above zero.
    ++m_pendingScrolls;
    // The callback can arrive after this view is gone, so it reaches the view only through a
    // guard.
    QPointer<WebScrollView> self(this);
    m_engine->page()->runJavaScript(QStringLiteral("window.scrollTo(0,%1)").arg(pageY), QWebEngineScript::ApplicationWorld,
                                    [self](const QVariant &) {
                                        if (self)
                                            self->m_pendingScrolls = std::max(0, self->m_pendingScrolls - 1);
                                    });
}

void WebScrollView::boundsSizeChanged(const QSizeF &oldSize)
{
    ScrollView::boundsSizeChanged(oldSize);
    setContentSize(QSizeF(bounds().width(), std::max(m_pageHeight, bounds().height())));
    placeEngine();
}

void WebScrollView::placeEngine()
{
    if (!m_engine)
        return;
    // The page shows from its own scroll position; what the offset has beyond the page's range
    // is the pull, by which the page stands displaced.
    const QSizeF size = bounds().size();
    const qreal maxY = std::max<qreal>(0, contentSize().height() - size.height());
    const qreal y = contentOffset().y();
    // At the top, an offset of -40 gives a pull of 40 and places the engine 40 down; 30 past the
    // bottom gives -30.
    const qreal pull = std::clamp<qreal>(y, 0, maxY) - y;
    m_engine->setGeometry(QRect(0, qRound(pull), qRound(size.width()), qRound(size.height())));
}

bool WebScrollView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_engine) {
        // The engine creates its input widget later, so each child change retries watchInput.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
            watchInput();
        return false;
    }
    // This filter was installed on the input after the press hold's filter, so it runs first; a
    // press is still passed on to the hold.
    if (event->type() == QEvent::MouseButtonPress) {
        m_springBack.stop();
        endWheelPull();
    } else if (event->type() == QEvent::Wheel) {
        // The wheel moves the offset like a drag does; the page follows it.
        wheelEvent(static_cast<QWheelEvent *>(event));
        // The wheel is consumed, so the page never scrolls itself by it.
        return true;
    }
    return false;
}

void WebScrollView::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // A positive delta means wheeling up, toward the top; a pixel delta is used when the device
    // gives one.
    const qreal delta = event->pixelDelta().isNull() ? event->angleDelta().y() / 120.0 * 3 * kLinePoints
                                                     : event->pixelDelta().y();
    if (m_springBack.isRunning()) {
        m_springBack.stop();
        // An interrupted spring-back jumps to its resting offset before the wheel moves on.
        setContentOffset(restingOffset());
    }
    if (!m_wheelPulling) {
        ScrollView::wheelEvent(event);
        const bool pastTop = delta > 0 && contentOffset().y() <= minimumContentOffset().y();
        const bool pastBottom = delta < 0 && contentOffset().y() >= maximumContentOffset().y();
        // The event was accepted above, so it is now unaccepted only when the base wheel handling
        // ignored it, taken here as not scrolled.
        const bool scrolled = event->isAccepted();
        event->accept();
        // A pull starts only when the base class did not scroll, the wheel points past an end
        // already reached, and scrolling is enabled.
        if (scrolled || !(pastTop || pastBottom) || !isScrollEnabled())
            return;
        m_wheelPulling = true;
        m_wheelPull = 0;
        if (ScrollViewDelegate *d = delegate())
            d->scrollViewWillBeginDragging(this);
    }
    pullByWheel(delta);
    if (!m_wheelPulling)
        return;
    if (event->phase() == Qt::ScrollEnd)
        endWheelPull();
    else
        m_wheelRest = foundation::Timer::singleShot(kWheelRest, [this] { endWheelPull(); });
}

QPointF WebScrollView::restingOffset() const
{
    const QPointF offset = contentOffset();
    return QPointF(0, std::clamp(offset.y(), minimumContentOffset().y(), maximumContentOffset().y()));
}

void WebScrollView::pullByWheel(qreal delta)
{
    // A negative pull is above the top; a new pull takes its side from the delta. At the top, a
    // delta of 60 makes the pull -60.
    const bool top = m_wheelPull < 0 || (m_wheelPull == 0 && delta > 0);
    m_wheelPull -= delta;
    // A pull the wheel takes back ends at the edge.
    if ((top && m_wheelPull > 0) || (!top && m_wheelPull < 0))
        m_wheelPull = 0;
    const qreal edge = top ? minimumContentOffset().y() : maximumContentOffset().y();
    setContentOffset(QPointF(0, edge + resistedPull(m_wheelPull, bounds().height())));
    if (m_wheelPull == 0)
        endWheelPull();
}

void WebScrollView::endWheelPull()
{
    m_wheelRest.cancel();
    if (!m_wheelPulling)
        return;
    m_wheelPulling = false;
    m_wheelPull = 0;
    if (ScrollViewDelegate *d = delegate())
        d->scrollViewDidEndDragging(this, false);
    const QPointF rest = restingOffset();
    // Springs back only when the offset is off rest and no drag or deceleration controls it.
    if (rest != contentOffset() && !isTracking() && !isDecelerating())
        m_springBack.moveTo(contentOffset(), rest, kSpringBackDuration, Curve::EaseOut, ScrollAnimator::Purpose::Scroll);
}

} // namespace ui
