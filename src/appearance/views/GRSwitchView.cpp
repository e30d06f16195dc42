/*
 * A vertical two-position switch built from a background, a knob and two label images, all taken
 * from the theme manager. A tap or a swipe calls setOn with animation, which moves the knob. The
 * animation's completion refreshes the labels and schedules the delegate call. An observation of
 * the theme style applies every image again when it changes. The enabled flag decides whether
 * gestures may begin and which knob image and active-label image are shown.
 */
#include "appearance/views/GRSwitchView.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/gestures/SwipeGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/animation/ViewAnimation.h"

#include <cmath>

namespace {
// The delegate hears of the change on a later turn of the run loop.
constexpr std::chrono::milliseconds kReportDelay{10};
} // namespace

GRSwitchView::GRSwitchView(const QRectF &frame) : ui::View(frame)
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    const double width = frame.width();
    const double height = frame.height();

    m_bgView = new ui::ImageView(QRectF(0, 0, width, height));
    m_bgView->setImage(theme.gToolbarSwitchBGImage());
    addSubview(m_bgView);

    m_knobView = new ui::ImageView(theme.gToolbarSwitchSwitcherImage());
    addSubview(m_knobView);
    const double knobHeight = m_knobView->frame().height();

    m_newView = new ui::ImageView(theme.gToolbarSwitchNewOnImage());
    const QSizeF newSize = m_newView->frame().size();
    // The upper label is centred within the knob's height at the top. For example, a knob 40 high
    // and a label 16 high give labelTop = 12.
    const double labelTop = std::ceil((knobHeight - newSize.height()) / 2);
    m_newView->setFrame(QRectF(QPointF(std::ceil((width - newSize.width()) / 2), labelTop), newSize));
    insertSubviewAbove(m_newView, m_knobView);

    // The lower label sits as far into the knob's lower place as the upper one into the upper.
    m_allView = new ui::ImageView(theme.gToolbarSwitchAllOffImage());
    const QSizeF allSize = m_allView->frame().size();
    // With a view 100 high, the knob's lower place starts at 60, so the label's y = 100 + 12 - 40
    // = 72.
    m_allView->setFrame(
        QRectF(QPointF(std::ceil((width - allSize.width()) / 2), height + labelTop - knobHeight), allSize));
    insertSubviewAbove(m_allView, m_knobView);

    auto *tap = new ui::TapGestureRecognizer();
    tap->addTarget(this, [this](ui::GestureRecognizer *) { tapInView(); });
    auto *up = new ui::SwipeGestureRecognizer();
    up->setDirection(ui::SwipeDirection::Up);
    up->addTarget(this, [this](ui::GestureRecognizer *) { swipeUp(); });
    auto *down = new ui::SwipeGestureRecognizer();
    down->setDirection(ui::SwipeDirection::Down);
    down->addTarget(this, [this](ui::GestureRecognizer *) { swipeDown(); });
    // Each recognizer asks gestureRecognizerShouldBegin on this view, so none of them starts while
    // the switch is disabled.
    for (ui::GestureRecognizer *recognizer : std::initializer_list<ui::GestureRecognizer *>{tap, up, down}) {
        recognizer->setDelegate(this);
        addGestureRecognizer(recognizer);
    }
    // Kept in a member so the observation lasts as long as the view; each change of themeStyle
    // arrives in observeValueForKeyPath.
    m_themeObservation = foundation::KeyValueObservation(&theme, this, QStringLiteral("themeStyle"),
                                                         foundation::KeyValueObservingOption::New);
}

void GRSwitchView::observeValueForKeyPath(const QString &, foundation::Observable *, const foundation::KeyValueChange &,
                                          void *)
{
    showTheme();
}

void GRSwitchView::showTheme()
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_bgView->setImage(theme.gToolbarSwitchBGImage());
    // Labels are set first because showEnabledState may then replace the active label with its
    // dimmed image.
    showLabelsForState();
    showEnabledState();
}

QPointF GRSwitchView::knobCentre(bool top) const
{
    const double knobHeight = m_knobView->frame().height();
    const QSizeF size = bounds().size();
    if (top)
        return {std::ceil(size.width() / 2), std::ceil(knobHeight / 2) + 1};
    return {std::ceil(size.width() / 2), std::ceil(size.height() - knobHeight / 2) - 1};
}

void GRSwitchView::setOn(bool value, bool animated)
{
    if (!animated) {
        // The path without animation applies the state even when it is unchanged.
        m_on = value;
        showLabelsForState();
        m_knobView->setCenter(knobCentre(value));
        return;
    }
    // An animated call with the current state does nothing, so the delegate is not told.
    if (value == m_on)
        return;
    // The state changes before the knob moves, so on() already reports the new value during the
    // animation, and a tap during it reverses from there.
    m_on = value;
    QPointer<GRSwitchView> self(this);
    ui::ViewAnimation::animate(
        {.duration = ui::ViewAnimation::kDefaultDuration}, [&] { m_knobView->setCenter(knobCentre(value)); },
        [self](bool) {
            // The view may be gone by the time the animation ends.
            if (self)
                self->animationDidStop();
        });
}

void GRSwitchView::showLabelsForState()
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    // The selected half's label gets its "on" image: new-on with all-off, or new-off with all-on.
    m_newView->setImage(m_on ? theme.gToolbarSwitchNewOnImage() : theme.gToolbarSwitchNewOffImage());
    m_allView->setImage(m_on ? theme.gToolbarSwitchAllOffImage() : theme.gToolbarSwitchAllOnImage());
}

void GRSwitchView::animationDidStop()
{
    showLabelsForState();
    // Finished or cut short, the delegate hears the state the switch has now.
    const bool on = m_on;
    foundation::Timer::afterDelay(kReportDelay, this, [this, on] {
        if (m_delegate)
            m_delegate->switchOn(on);
    });
}

void GRSwitchView::setSwitchEnabled(bool enabled)
{
    // An unchanged flag skips re-imaging the knob and the label.
    if (enabled == m_switchEnabled)
        return;
    m_switchEnabled = enabled;
    showEnabledState();
}

void GRSwitchView::showEnabledState()
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_knobView->setImage(m_switchEnabled ? theme.gToolbarSwitchSwitcherImage()
                                         : theme.gToolbarSwitchSwitcherDisabledImage());
    // The label of the active half dims with the knob.
    if (m_on)
        m_newView->setImage(m_switchEnabled ? theme.gToolbarSwitchNewOnImage() : theme.gToolbarSwitchNewOffImage());
    else
        m_allView->setImage(m_switchEnabled ? theme.gToolbarSwitchAllOnImage() : theme.gToolbarSwitchAllOffImage());
}

void GRSwitchView::tapInView()
{
    setOn(!m_on, true);
}

void GRSwitchView::swipeUp()
{
    // Unlike a tap, which always toggles, a swipe acts only when it would move the knob in its own
    // direction.
    if (!m_on)
        setOn(true, true);
}

void GRSwitchView::swipeDown()
{
    if (m_on)
        setOn(false, true);
}

bool GRSwitchView::gestureRecognizerShouldBegin(ui::GestureRecognizer *)
{
    return m_switchEnabled;
}
