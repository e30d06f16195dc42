/*
 * Builds and drives the toolbar's two page buttons. install() creates both on its first call, with
 * the theme's images and an initial visibility, and on every call puts them on the given toolbar.
 * layout() stacks them around the toolbar's vertical middle. display() fades them or snaps them in
 * and out. m_wanted holds the last requested visibility and is read again by the fade-out
 * callback, so a show that arrives mid-fade wins over the pending hide.
 */
#include "mainscreen/split/GRPageButtons.h"

#include "appearance/theme/GRThemeManager.h"
#include "mainscreen/split/GRSplitAnimationTracker.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/views/View.h"

#include <cmath>

namespace {

ui::Button *makePageButton(QObject *receiver, std::function<void()> action)
{
    auto *button = new ui::Button;
    // The built-in touch glow is off; pressed buttons show the Highlighted images that showTheme()
    // sets.
    button->setShowsTouchWhenHighlighted(false);
    button->addTarget(ui::ControlEvent::TouchUpInside, receiver, [action](ui::Control *) { action(); });
    return button;
}

} // namespace

GRPageButtons::GRPageButtons(GRSplitAnimationTracker &animations) : m_animations(animations)
{
}

void GRPageButtons::install(ui::View *toolbar, QObject *receiver, std::function<void()> pageUp,
                            std::function<void()> pageDown, bool shown)
{
    // Only the first call creates the buttons and uses pageUp, pageDown and shown. Later calls
    // ignore those arguments and only reattach the buttons.
    if (!m_pageUpButton) {
        m_pageUpButton = makePageButton(receiver, std::move(pageUp));
        m_pageDownButton = makePageButton(receiver, std::move(pageDown));
        showTheme();
        m_wanted = shown;
        m_pageUpButton->setViewHidden(!m_wanted);
        m_pageDownButton->setViewHidden(!m_wanted);
    }
    // A button is added only when its superview differs, so repeated toolbar updates leave it in
    // place.
    for (ui::Button *button : {m_pageUpButton.data(), m_pageDownButton.data()})
        if (button->superview() != toolbar)
            toolbar->addSubview(button);
}

void GRPageButtons::showTheme()
{
    if (!m_pageUpButton || !m_pageDownButton)
        return;
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_pageUpButton->setImage(theme.gToolbarPageUpImage());
    m_pageUpButton->setImage(theme.gToolbarPageUpSelectedImage(), ui::ControlStateFlag::Highlighted);
    m_pageDownButton->setImage(theme.gToolbarPageDownImage());
    m_pageDownButton->setImage(theme.gToolbarPageDownSelectedImage(), ui::ControlStateFlag::Highlighted);
}

void GRPageButtons::layout(qreal toolbarHeight)
{
    // Example: with toolbarHeight 748 the middle is 374. Page up spans y 317 to 361 and page down
    // spans 387 to 431, each 13 points from the middle. Both buttons must already exist, so
    // install() has to run first.
    m_pageUpButton->setFrame(QRectF(0, std::ceil(toolbarHeight / 2 - 44 - 13), 44, 44));
    m_pageDownButton->setFrame(QRectF(0, std::ceil(toolbarHeight / 2) + 13, 44, 44));
}

void GRPageButtons::display(bool show, bool animated)
{
    if (!m_pageUpButton || !m_pageDownButton)
        return;
    // settled is true when both buttons' hidden flags already match the request.
    const bool settled = m_pageUpButton->isViewHidden() == !show && m_pageDownButton->isViewHidden() == !show;
    // A repeated show returns only when both buttons are visible. A repeated hide always returns,
    // even mid-fade, so the fade is never restarted. Example: after install(..., false),
    // display(true) goes on because m_wanted is false.
    if (m_wanted == show && (settled || !show))
        return;
    m_wanted = show;
    const struct
    {
        ui::Button *button;
        QString fadeIn;
        QString fadeOut;
    } buttons[] = {{m_pageUpButton, QStringLiteral("easeInPageUpButton"), QStringLiteral("fadePageUpButton")},
                   {m_pageDownButton, QStringLiteral("easeInPageDownButton"), QStringLiteral("fadePageDownButton")}};
    for (const auto &b : buttons) {
        ui::Layer &layer = b.button->layer();
        if (show) {
            // Drops a running fade-out, so the button is visible again right away instead of after
            // the fade.
            layer.removeAnimationForKey(b.fadeOut);
            if (animated)
                layer.addAnimation(ui::BasicAnimation::create(QStringLiteral("opacity"), 0.0, 1.0), b.fadeIn);
            layer.setOpacity(1);
            b.button->setViewHidden(false);
        } else if (animated) {
            auto fade = ui::BasicAnimation::create(QStringLiteral("opacity"), 1.0, 0.0);
            // The animation is kept after it completes, so the button stays faded until the
            // callback hides it.
            fade->setRemovedOnCompletion(false);
            // The pointer is guarded because the button may be destroyed before the fade ends.
            QPointer<ui::Button> button(b.button);
            const QString key = b.fadeOut;
            m_animations.track(layer, fade, key, [this, button, key] {
                if (!button)
                    return;
                button->layer().removeAnimationForKey(key);
                // A show that came during the fade keeps the button.
                if (!m_wanted)
                    button->setViewHidden(true);
            });
            // The model opacity is set to 0 once the animation is added, so the button stays at 0
            // after the callback removes the animation.
            layer.setOpacity(0);
        } else {
            // Hiding without animation drops both animations, so neither a fade-in nor a pending
            // fade-out outlives the hide.
            layer.removeAnimationForKey(b.fadeIn);
            layer.removeAnimationForKey(b.fadeOut);
            b.button->setViewHidden(true);
        }
    }
}
