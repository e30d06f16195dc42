/*
 * Builds and updates the pull-to-refresh header: an arrow image, a spinner, a title label and a
 * last-update label, positioned once in the constructor from fixed offsets. The list's scrolling
 * state reaches it through setReadyToRefresh, setRefreshing and checkNewItems, which turn the
 * arrow, show or hide it and the spinner, and change the title. Whether it is refreshing is read
 * back from the spinner itself.
 */
#include "reading/list/GRiPadPullDownView.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "reading/list/GRListLines.h"
#include "reading/list/GRPullDownLabels.h"

#include <QtMath>

namespace {

constexpr qreal kArrowX = 65;
constexpr qreal kLabelGap = 27;

QString pullText()
{
    return foundation::localizedString(QStringLiteral("Pull down to refresh"), QStringLiteral("Pull down to refresh..."));
}

} // namespace

GRiPadPullDownView::GRiPadPullDownView(const QRectF &frame) : ui::View(frame)
{
    const qreal h = frame.height();
    m_arrowLayer = new ui::ImageView;
    // The arrow is placed before the labels because their x depends on its width: an arrow 24 wide
    // puts them at 65 + 24 + 27 = 116.
    placeArrow(5);
    const qreal labelX = kArrowX + m_arrowLayer->frame().width() + kLabelGap;
    m_indicatorView = new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::Gray);
    // The 19-point spinner is centred vertically; in a 65-high header its top is at 23.
    m_indicatorView->setFrame(QRectF(67, (h - 19) / 2, 19, 19));
    m_indicatorView->setBackgroundColor(Qt::transparent);
    m_indicatorView->setHidesWhenStopped(true);
    m_titleLabel = GRPullDownLabels::make(QRectF(labelX, 5, 200, 20), ui::Font::boldSystemFont(15));
    m_titleLabel->setText(pullText());
    m_detailLabel = GRPullDownLabels::make(QRectF(labelX, 30, 200, 20), ui::Font::systemFont(13));
    addSubview(m_indicatorView);
    addSubview(m_titleLabel);
    addSubview(m_detailLabel);
    // The arrow is added last, so it lies above the spinner, which sits at nearly the same x.
    addSubview(m_arrowLayer);
}

void GRiPadPullDownView::placeArrow(qreal y)
{
    const ui::Image arrow = GRThemeManager::sharedInstance().itemListPullDownArrowImage();
    m_arrowLayer->setImage(arrow);
    m_arrowLayer->setFrame(QRectF(QPointF(kArrowX, y), arrow.size()));
}

void GRiPadPullDownView::setReadyToRefresh(bool ready, bool hideArrow)
{
    m_readyToRefresh = ready;
    m_titleLabel->setText(ready ? foundation::localizedString(QStringLiteral("Release to refresh"),
                                                              QStringLiteral("Release to refresh..."))
                                : pullText());
    ui::ViewAnimation::animate({kArrowTurnDuration, 0, ui::Curve::Linear}, [&] {
        // A half turn points the arrow the other way once ready; the change runs over
        // kArrowTurnDuration seconds at a constant rate.
        m_arrowLayer->setTransformRotation(ready ? -M_PI : 0);
        m_arrowLayer->setAlpha(hideArrow ? 0 : 1);
    });
}

bool GRiPadPullDownView::refreshing() const
{
    // There is no refreshing flag: a running spinner is the state.
    return m_indicatorView->isAnimating();
}

void GRiPadPullDownView::setRefreshing(bool refreshing)
{
    if (refreshing) {
        setReadyToRefresh(false, true);
        m_indicatorView->startAnimating();
        // Set after setReadyToRefresh, which has just put back the pull text.
        m_titleLabel->setText(foundation::localizedString(QStringLiteral("Loading"), QStringLiteral("Loading...")));
    } else {
        m_indicatorView->stopAnimating();
        setReadyToRefresh(false, false);
        m_titleLabel->setText(pullText());
    }
}

void GRiPadPullDownView::checkNewItems(bool checking)
{
    if (checking)
        m_indicatorView->startAnimating();
    else
        m_indicatorView->stopAnimating();
    m_arrowLayer->setAlpha(0);
    setViewHidden(false);
    m_titleLabel->setText(foundation::localizedString(QStringLiteral("Loading items")));
    setNeedsDisplay();
}

void GRiPadPullDownView::setLastUpdate(const QString &text)
{
    if (text.isNull())
        return;
    // A non-null but empty text still writes the line, leaving only the localized prefix and
    // colon.
    m_detailLabel->setText(QStringLiteral("%1: %2").arg(foundation::localizedString(QStringLiteral("Last update")), text));
}

void GRiPadPullDownView::updateTheme()
{
    // Rotation is reset before the themed image is reloaded, so a turned arrow comes back pointing
    // the default way.
    m_arrowLayer->setTransformRotation(0);
    placeArrow(4);
    GRPullDownLabels::applyTheme(m_titleLabel);
    GRPullDownLabels::applyTheme(m_detailLabel);
}

void GRiPadPullDownView::drawRect(QPainter &painter, const QRectF &rect)
{
    ui::View::drawRect(painter, rect);
    GRListLines::drawAcross(painter, bounds().height(), bounds().width(),
                            GRThemeManager::sharedInstance().itemlistCellSeparoterBottomColor());
}
