/*
 * Shows the drag hint, a picture added to the host view plus an alert, and only while the
 * configuration still asks for it in the current orientation. show() makes the picture view on
 * demand, picks its image by orientation and can fade it in. hide() removes the view at once, or
 * hands a fade to the shared animation tracker, which deletes the view when the fade is done.
 * followRotation() refits a shown hint or shows one that is now due. Dismissing the alert hides
 * the hint and clears that orientation's flag, so the hint does not come back for it.
 */
#include "mainscreen/split/GRDragHint.h"

#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSplitAnimationTracker.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/views/View.h"

GRDragHint::GRDragHint(GRSplitAnimationTracker &animations, std::function<ui::View *()> hostView,
                       std::function<bool()> isPortrait)
    : m_animations(animations), m_hostView(std::move(hostView)), m_isPortrait(std::move(isPortrait))
{
}

GRDragHint::~GRDragHint()
{
    // The alert is held by a QPointer, so once a dismissal has nulled it, or it was destroyed
    // elsewhere, this deletes nothing.
    delete m_hintAlert.data();
}

bool GRDragHint::isShown() const
{
    // False as soon as an animated hide has cleared m_hintView, even while the old picture is
    // still fading.
    return m_hintView && m_hintView->superview() == m_hostView();
}

void GRDragHint::placePicture()
{
    const ui::Image picture = ui::Image::named(m_isPortrait() ? QStringLiteral("drag_left_edge_hint.png")
                                                              : QStringLiteral("drag_left_pane_hint.png"));
    m_hintView->setImage(picture);
    // The picture sits at x 44, to the right of the toolbar, at the image's own size.
    m_hintView->setFrame(QRectF(QPointF(44, 0), picture.size()));
}

QString GRDragHint::message() const
{
    return foundation::localizedString(m_isPortrait() ? QStringLiteral("drag_left_column_hint")
                                                      : QStringLiteral("drag_left_pane_hint"));
}

void GRDragHint::show(bool animated)
{
    GRConfiguration *config = GRConfiguration::sharedInstance();
    // Each orientation has its own flag. Once the alert has been dismissed in that orientation,
    // the flag is cleared and show() stops here from then on.
    if (m_isPortrait() ? !config->needHintForDragEdge() : !config->needHintForDragPane())
        return;
    if (!m_hintView)
        m_hintView = new ui::ImageView;
    placePicture();
    m_hintView->layer().setOpacity(1);
    m_hostView()->addSubview(m_hintView);
    // Only one alert exists at a time. A show while it is up only places the picture again.
    if (!m_hintAlert) {
        m_hintAlert = new ui::AlertView(QString(), message(), this, foundation::localizedString(QStringLiteral("OK")));
        m_hintAlert->show();
    }
    if (animated)
        m_hintView->layer().addAnimation(ui::BasicAnimation::create(QStringLiteral("opacity"), 0.0, 1.0),
                                         QStringLiteral("easeInDragHint"));
}

void GRDragHint::hide(bool animated)
{
    if (!isShown())
        return;
    if (!animated) {
        delete m_hintView.data();
        return;
    }
    // The view goes into a guarded copy and m_hintView is cleared. A show during the fade then
    // builds a new view, while the callback deletes only the old one, and does nothing if it is
    // already gone.
    QPointer<ui::ImageView> hint(m_hintView);
    auto fade = ui::BasicAnimation::create(QStringLiteral("opacity"), 1.0, 0.0);
    // The animation is kept after it completes, so the picture stays invisible until the callback
    // removes it and deletes the view.
    fade->setRemovedOnCompletion(false);
    m_animations.track(hint->layer(), fade, QStringLiteral("easeOutDragHint"), [hint] {
        if (!hint)
            return;
        hint->layer().removeAnimationForKey(QStringLiteral("easeOutDragHint"));
        delete hint.data();
    });
    hint->layer().setOpacity(0);
    m_hintView = nullptr;
}

void GRDragHint::followRotation(bool due)
{
    if (isShown()) {
        // A shown hint that is no longer due is left as it is.
        if (!due)
            return;
        placePicture();
        m_hostView()->bringSubviewToFront(m_hintView);
        if (m_hintAlert)
            m_hintAlert->setMessage(message());
        return;
    }
    // When the hint is not shown and is due, it fades in, still subject to the new orientation's
    // flag inside show().
    if (due)
        show(true);
}

void GRDragHint::alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int)
{
    if (alert != m_hintAlert)
        return;
    hide(true);
    GRConfiguration *config = GRConfiguration::sharedInstance();
    // The flag cleared belongs to the orientation at dismissal time. If the device turned before
    // OK, the message was already swapped by followRotation().
    if (m_isPortrait())
        config->setNeedHintForDragEdge(false);
    else
        config->setNeedHintForDragPane(false);
    config->synchronize();
    // Deletion is deferred because this runs from the alert's own dismissal. Nulling the pointer
    // lets the next show build a fresh alert.
    m_hintAlert->deleteLater();
    m_hintAlert = nullptr;
}
