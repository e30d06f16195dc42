/*
 * Shows the shared confirmation badge for a one-tap operation. Each mark method picks an icon and
 * a localized text by its flag through setHint, then showInView builds the badge in the middle of
 * the view and scales and fades it in over 0.3 s. When that finishes, vanish waits 0.2 s and
 * animates it out over another 0.3 s, and dismiss then takes the views down. A generation number,
 * raised on every show and every dismiss, lets the completion blocks of a cut-short hint see that
 * they are stale and do nothing.
 */
#include "appearance/overlays/GROperationHintView.h"

#include "platform/foundation/StringsTable.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/animation/ViewAnimation.h"

#include <QCoreApplication>
#include <cmath>

namespace {
constexpr double kBadgeSize = 80;
constexpr double kHalfDuration = 0.3;
constexpr double kPause = 0.2;
} // namespace

GROperationHintView &GROperationHintView::sharedInstance()
{
    // A function-local static: built on first use and destroyed at program exit, after the
    // application object may already be gone.
    static GROperationHintView hint;
    return hint;
}

GROperationHintView::~GROperationHintView()
{
    // The shared badge outlives the application object; its views are gone by then.
    if (QCoreApplication::instance())
        dismiss();
}

void GROperationHintView::markStarred(bool starred, ui::View *view)
{
    // setHint has to run before showInView, because showInView reads the stored image and text
    // when it builds the icon and the label.
    setHint(starred ? QStringLiteral("star.png") : QStringLiteral("staroff.png"),
            foundation::localizedString(starred ? QStringLiteral("Starred") : QStringLiteral("Unstarred")));
    showInView(view, starred);
}

void GROperationHintView::markShared(bool shared, ui::View *view)
{
    setHint(shared ? QStringLiteral("share.png") : QStringLiteral("shareoff.png"),
            foundation::localizedString(shared ? QStringLiteral("Shared") : QStringLiteral("Unshared")));
    showInView(view, shared);
}

void GROperationHintView::markLiked(bool liked, ui::View *view)
{
    setHint(liked ? QStringLiteral("likeOn.png") : QStringLiteral("likeOff.png"),
            foundation::localizedString(liked ? QStringLiteral("Liked") : QStringLiteral("Unliked")));
    showInView(view, liked);
}

void GROperationHintView::markKeptUnread(bool keptUnread, ui::View *view)
{
    setHint(keptUnread ? QStringLiteral("keepReadOn.png") : QStringLiteral("keepReadOff.png"),
            foundation::localizedString(keptUnread ? QStringLiteral("Kept unread") : QStringLiteral("Marked read")));
    showInView(view, keptUnread);
}

void GROperationHintView::subscribeFeed(bool subscribed, ui::View *view)
{
    // Both states use the same check icon; only the text and the grow or shrink direction differ.
    setHint(QStringLiteral("loading_check.png"),
            foundation::localizedString(subscribed ? QStringLiteral("Subscribed") : QStringLiteral("Unsubscribe")));
    showInView(view, subscribed);
}

void GROperationHintView::showNewItems(bool showNew, ui::View *view)
{
    const QString key = showNew ? QStringLiteral("Show New") : QStringLiteral("Show All");
    setHint(showNew ? QStringLiteral("show_new_hint.png") : QStringLiteral("show_all_hint.png"),
            foundation::localizedString(key, key));
    showInView(view, showNew);
}

void GROperationHintView::setHint(const QString &imageName, const QString &text)
{
    // The image's size later sets the icon's frame and, through it, where the label goes.
    m_hintImage = ui::Image::named(imageName);
    m_hintText = text;
}

void GROperationHintView::showInView(ui::View *view, bool grow)
{
    // A hint that is still running is torn down first, and dismiss raises the generation so that
    // its pending completion blocks drop out.
    if (m_isAnimating)
        dismiss();
    m_parentView = view;
    if (!view)
        return;

    // The badge is centred in the view. For a 320×480 view, x = ceil(160 − 40) = 120 and y =
    // ceil(240 − 40) = 200.
    if (!m_bgView) {
        const QSizeF size = view->bounds().size();
        m_bgView = new ui::ImageView(QRectF(std::ceil(size.width() / 2 - kBadgeSize / 2),
                                            std::ceil(size.height() / 2 - kBadgeSize / 2), kBadgeSize, kBadgeSize));
        m_bgView->setImage(ui::Image::named(QStringLiteral("loading.png")));
    }
    const double badgeSize = m_bgView->frame().width();
    const QSizeF icon = m_hintImage.size();
    // Places the icon a third of its height above the centre. For example, an 80-point badge and a
    // 30-point icon give iconY = ceil(40 − 20) = 20.
    const double iconY = std::ceil(badgeSize / 2 - 2 * icon.height() / 3);
    if (!m_indicatorImageView) {
        m_indicatorImageView = new ui::ImageView(QRectF(std::ceil(badgeSize / 2 - icon.width() / 2), iconY,
                                                        std::ceil(icon.width()), std::ceil(icon.height())));
        m_indicatorImageView->setImage(m_hintImage);
    }
    if (!m_textLabel) {
        // The label fills the space under the icon with 3-point side margins. With iconY 20 and a
        // 30-point icon, y = 50 and height = ceil(77 − 50) = 27.
        m_textLabel = new ui::Label(QRectF(3, std::ceil(iconY + icon.height()), 74,
                                           std::ceil(77 - iconY - icon.height())));
        m_textLabel->setFont(ui::Font::boldSystemFont(14));
        m_textLabel->setTextAlignment(Qt::AlignCenter);
        m_textLabel->setAdjustsFontSizeToFitWidth(true);
        m_textLabel->setMinimumFontSize(10);
        m_textLabel->setTextColor(Qt::white);
        m_textLabel->setBackgroundColor(Qt::transparent);
        m_textLabel->setText(m_hintText);
    }
    m_bgView->addSubview(m_indicatorImageView);
    m_bgView->addSubview(m_textLabel);

    // Grows in from a fifth of its size (YES) or shrinks in from one and a half (NO), fading in.
    ui::ViewAnimation::withoutAnimation([&] {
        // The starting state is set without animation, so the animation below runs from it back to
        // full size and opacity.
        m_bgView->setTransformScale(grow ? 0.2 : 1.5);
        m_bgView->setAlpha(0);
    });
    view->addSubview(m_bgView);
    m_isAnimating = true;
    // The completion captures this number, so it can tell whether the hint was dismissed or
    // replaced while it ran.
    const quint64 generation = ++m_generation;
    ui::ViewAnimation::animate(
        {.duration = kHalfDuration},
        [&] {
            m_bgView->setTransformScale(1.0);
            m_bgView->setAlpha(1);
        },
        [this, grow, generation](bool finished) {
            // It goes on to vanish only if the animation ran to its end and no show or dismiss has
            // happened since.
            if (finished && generation == m_generation)
                vanish(grow, generation);
        });
}

void GROperationHintView::vanish(bool grow, quint64 generation)
{
    // A YES hint keeps growing as it fades, a NO hint shrinks away.
    ui::ViewAnimation::animate(
        {.duration = kHalfDuration, .delay = kPause},
        [&] {
            m_bgView->setTransformScale(grow ? 1.5 : 0.2);
            m_bgView->setAlpha(0);
        },
        [this, generation](bool finished) {
            if (!finished || generation != m_generation)
                return;
            // The flag is cleared before dismiss, so isAnimating is false once the badge is gone.
            m_isAnimating = false;
            dismiss();
        });
}

void GROperationHintView::dismiss()
{
    // The next hint builds fresh views.
    for (ui::View *view : {static_cast<ui::View *>(m_textLabel.data()), static_cast<ui::View *>(m_indicatorImageView.data()),
                           static_cast<ui::View *>(m_bgView.data())}) {
        if (view) {
            view->removeFromSuperview();
            view->deleteLater();
        }
    }
    m_textLabel.clear();
    m_indicatorImageView.clear();
    m_bgView.clear();
    m_parentView.clear();
    // Raising the generation here makes any completion of the hint just removed do nothing.
    ++m_generation;
}
