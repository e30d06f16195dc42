/*
 * Builds and runs the loading panel used by both families' tiny and board overlays. The
 * constructor assembles a square panel with a centred spinner, a hidden check image and a prompt
 * label, and subscribes to device rotation. A show method places the panel in its container, the
 * first window, or over a backdrop in the first opaque window, scales it in, and posts that the
 * lock view cannot show. hidePanel either removes the panel at once or swaps in the check and the
 * success text and fades out, keeping the overlay alive until that animation stops.
 */
#include "appearance/overlays/OWLoadingOverlay.h"

#include "appearance/overlays/OWLoadingNestingCounter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/system/Application.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/animation/AnimationGroup.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "platform/ui/animation/ViewAnimation.h"

#include <QtMath>
#include <cmath>

namespace {

const QString kShowAnimationKey = QStringLiteral("showLoading");
const QString kCheckedAnimationKey = QStringLiteral("loadingChecked");
constexpr double kSize = OWLoadingOverlay::kPanelSize;

QWidget *firstWindow()
{
    const QList<QWidget *> windows = sys::Application::sharedApplication().windows();
    return windows.isEmpty() ? nullptr : windows.first();
}

// The first window that paints all of itself, else the last one.
QWidget *firstOpaqueWindow()
{
    const QList<QWidget *> windows = sys::Application::sharedApplication().windows();
    for (QWidget *window : windows) {
        // A window with a translucent background is skipped. If every window is translucent, the
        // last one is used.
        if (!window->testAttribute(Qt::WA_TranslucentBackground))
            return window;
    }
    // With no windows this returns nullptr, and callers then attach nothing.
    return windows.isEmpty() ? nullptr : windows.last();
}

// Windows may be plain widgets; views are placed in them like in any view.
void attach(ui::View *view, QWidget *parent)
{
    // qobject_cast gives null for a widget that is not a ui::View.
    if (auto *parentView = qobject_cast<ui::View *>(parent)) {
        parentView->addSubview(view);
        parentView->bringSubviewToFront(view);
        return;
    }
    // For a plain widget: reparent it, show it (a child added to a visible parent starts hidden),
    // and raise it above its siblings.
    view->setParent(parent);
    view->show();
    view->raise();
}

double angleForOrientation(int orientation)
{
    // Maps orientation values 1 to 4 to an angle in degrees. Any other value gives NaN, which
    // rotateLoadingView turns into a step of 0.
    switch (orientation) {
    case 1:
        return 0;
    case 2:
        return 180;
    case 3:
        return 90;
    case 4:
        return -90;
    default:
        return std::nan("");
    }
}

} // namespace

OWLoadingOverlay::OWLoadingOverlay(ui::View *container, const QString &loadingText, const QString &successedText,
                                   LabelLayout layout, OWLoadingNestingCounter &counter)
    : m_container(container),
      m_successedPrompt(successedText.isNull() ? kDefaultSuccessedText : successedText),
      m_loadingPrompt(loadingText),
      m_counter(counter)
{
    m_loading = new ui::ImageView(QRectF(0, 0, kSize, kSize));
    m_loading->setImage(ui::Image::named(QStringLiteral("loading.png")));

    m_successedImageView = new ui::ImageView(ui::Image::named(QStringLiteral("loading_check.png")));
    // The check view takes its size from its image and is then centred in the panel. The spinner
    // below is centred the same way.
    const QSizeF checkSize = m_successedImageView->frame().size();
    m_successedImageView->setFrame(
        QRectF((kSize - checkSize.width()) / 2, (kSize - checkSize.height()) / 2, checkSize.width(), checkSize.height()));
    m_successedImageView->setViewHidden(true);

    m_spinner = new ui::ActivityIndicatorView(ui::ActivityIndicatorStyle::WhiteLarge);
    const QSizeF spinnerSize = m_spinner->frame().size();
    m_spinner->setFrame(QRectF((kSize - spinnerSize.width()) / 2, (kSize - spinnerSize.height()) / 2,
                               spinnerSize.width(), spinnerSize.height()));
    // The spinner runs from construction on and is only stopped on a successful hide.
    m_spinner->startAnimating();

    m_promtLabel = new ui::Label();
    m_promtLabel->setText(m_loadingPrompt);
    m_promtLabel->setTextAlignment(Qt::AlignCenter);
    m_promtLabel->setFont(ui::Font::boldSystemFont(16));
    m_promtLabel->setTextColor(Qt::white);
    m_promtLabel->setBackgroundColor(Qt::transparent);
    // The text is measured once, with the loading prompt; the success prompt later reuses this
    // frame.
    const QSizeF textSize = ui::TextDrawing::sizeWithFont(m_loadingPrompt, m_promtLabel->font());
    // The text sits at five sixths of the panel's height.
    const double top = std::ceil(kSize * 5 / 6 - textSize.height() / 2);
    switch (layout) {
    // Centred over the text width, then moved 2 points right. With a 120-point panel and 61-point
    // text, x = ceil(63 / 2) = 32.
    case LabelLayout::TextWidth:
        m_promtLabel->setFrame(
            QRectF(std::ceil((kSize - textSize.width() + 4) / 2), top, textSize.width(), textSize.height()));
        break;
    case LabelLayout::PanelWidthShrinking:
        // 4-point margins on each side. The font shrinks to no less than 12 to fit the width.
        m_promtLabel->setFrame(QRectF(4, top, kSize - 8, textSize.height()));
        m_promtLabel->setAdjustsFontSizeToFitWidth(true);
        m_promtLabel->setMinimumFontSize(12);
        break;
    case LabelLayout::TextWidthRoundedFirst:
        m_promtLabel->setFrame(
            QRectF(std::ceil(kSize - textSize.width() + 4) / 2, top, textSize.width(), textSize.height()));
        break;
    }

    m_loading->addSubview(m_spinner);
    m_loading->addSubview(m_promtLabel);
    m_loading->addSubview(m_successedImageView);

    // Captures this, so the destructor has to remove the observer before the object goes.
    m_orientationObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(sys::Application::kDeviceOrientationDidChangeNotification), nullptr,
        [this](const foundation::Notification &) { didRotate(); });
}

OWLoadingOverlay::~OWLoadingOverlay()
{
    // Dropped while shown: hide it through the factory so the nesting stays balanced, even when
    // the view it was shown in has already taken the panel away.
    if (m_shown) {
        // A shown overlay that is dropped balances the count without showing success. The pop
        // result is not needed here.
        m_counter.pop();
        removeFromScreen();
    }
    foundation::NotificationCenter::defaultCenter().removeObserver(m_orientationObserver);
    // QPointer data is null if the panel was already deleted elsewhere, and deleting null does
    // nothing.
    delete m_loading.data();
    delete m_backdrop;
}

void OWLoadingOverlay::showInContainerOrFirstWindow()
{
    // m_shown is set before the null check, so the destructor still pops even when the panel is
    // gone.
    m_shown = true;
    if (!m_loading)
        return;
    QWidget *parent = m_container.data();
    // Centred in the container's size. For example, a 320×480 container and a 120-point panel give
    // the origin (100, 180).
    if (m_container) {
        const QSizeF size = m_container->frame().size();
        m_loading->setFrame(QRectF((size.width() - kSize) / 2, (size.height() - kSize) / 2, kSize, kSize));
    } else {
        parent = firstWindow();
        m_loading->setFrame(QRectF(0, 0, kSize, kSize));
        if (parent)
            m_loading->setCenter(QRectF(QPointF(), parent->size()).center());
    }
    rotateLoadingView(false);
    if (parent)
        attach(m_loading, parent);
    // Inside a container it grows from 1.2 over 0.2 s; in a window it grows from 1.5 over 0.1 s.
    if (m_container)
        appear(1.2, 0.2);
    else
        appear(1.5, 0.1);
}

void OWLoadingOverlay::showOverBackdrop(ui::View *backdrop, bool whitePanel)
{
    m_shown = true;
    if (!m_loading) {
        // The backdrop was handed over, and nothing else owns it, so it is deleted here.
        delete backdrop;
        return;
    }
    QWidget *window = firstOpaqueWindow();
    // A backdrop left from an earlier show is replaced, not stacked.
    delete m_backdrop.data();
    m_backdrop = backdrop;
    if (window) {
        m_backdrop->setFrame(QRectF(QPointF(), window->size()));
        // The backdrop is attached before the panel, so the panel ends up in front of it.
        attach(m_backdrop, window);
    }
    m_loading->setFrame(QRectF(0, 0, kSize, kSize));
    if (window)
        m_loading->setCenter(QRectF(QPointF(), window->size()).center());
    if (whitePanel)
        m_loading->setBackgroundColor(Qt::white);
    rotateLoadingView(false);
    if (window)
        attach(m_loading, window);
    appear(1.5, 0.1);
}

void OWLoadingOverlay::appear(double fromScale, double duration)
{
    auto grow = ui::BasicAnimation::create(QStringLiteral("transform.scale"), fromScale, 1.0);
    grow->setDuration(duration);
    m_loading->layer().addAnimation(grow, kShowAnimationKey);
    // Every appearance posts canShow false; removeFromScreen posts true.
    postCanShow(false);
}

void OWLoadingOverlay::hidePanel(bool successed)
{
    m_shown = false;
    // On failure, or when the panel is already gone, it is removed at once with no success
    // display.
    if (!successed || !m_loading) {
        removeFromScreen();
        return;
    }
    m_spinner->stopAnimating();
    m_spinner->setViewHidden(true);
    m_successedImageView->setViewHidden(false);
    m_promtLabel->setText(m_successedPrompt);

    // After a 0.5 s pause, it scales from 1 to 0.7 and fades out over 0.2 s, easing in. The group
    // is kept at its end state so the panel does not flash back before finishSuccess runs.
    auto group = ui::AnimationGroup::create({ui::BasicAnimation::create(QStringLiteral("transform.scale"), 1.0, 0.7),
                                             ui::BasicAnimation::create(QStringLiteral("opacity"), 1.0, 0.0)});
    group->setDuration(0.2);
    group->setCurve(ui::Curve::EaseIn);
    group->setBeginOffset(0.5);
    group->setRemovedOnCompletion(false);
    group->setFillForwards(true);
    // The callback holds only a weak reference; the overlay is kept alive by m_selfWhileAnimating
    // until finishSuccess. shared_from_this requires shared_ptr ownership, which each create
    // function provides.
    std::weak_ptr<OWLoadingOverlay> weak = weak_from_this();
    group->setOnStop([weak](bool) {
        if (const std::shared_ptr<OWLoadingOverlay> self = weak.lock())
            self->finishSuccess();
    });
    m_selfWhileAnimating = shared_from_this();
    m_loading->layer().addAnimation(group, kCheckedAnimationKey);
}

void OWLoadingOverlay::finishSuccess()
{
    // The model values are set to the animation's end state before the animations are removed, so
    // the panel stays invisible.
    if (m_loading) {
        m_loading->setAlpha(0);
        m_loading->setTransformScale(0.7);
        m_loading->layer().removeAllAnimations();
    }
    removeFromScreen();
    // This reset comes last because dropping this reference can destroy the overlay. m_shown is
    // already false by then, so the destructor does not pop again.
    m_selfWhileAnimating.reset();
}

void OWLoadingOverlay::removeFromScreen()
{
    // setParent(nullptr) detaches the views without deleting them; the destructor deletes them.
    if (m_loading)
        m_loading->setParent(nullptr);
    if (m_backdrop)
        m_backdrop->setParent(nullptr);
    // Posted on every removal, including inner hides and destruction while shown.
    postCanShow(true);
}

void OWLoadingOverlay::postCanShow(bool canShow)
{
    foundation::NotificationCenter::defaultCenter().post(kCanShowLockViewDidChangeNotification, nullptr,
                                                         {{QStringLiteral("canShow"), canShow}});
}

void OWLoadingOverlay::didRotate()
{
    // Overlays that rotate only while shown ignore turns while their panel has no parent.
    if (!m_loading || (rotatesOnlyWhileShown() && !m_loading->parentWidget()))
        return;
    const int orientation = int(sys::Application::sharedApplication().deviceOrientation());
    // Repeats of the last orientation and values outside 1 to 4 are ignored.
    if (orientation == m_lastOrientationCheckIn || orientation < 1 || orientation > 4)
        return;
    rotateLoadingView(true);
    m_lastOrientationCheckIn = orientation;
}

void OWLoadingOverlay::rotateLoadingView(bool animated)
{
    // This uses the status bar orientation, while didRotate checks the device orientation.
    const int orientation = int(sys::Application::sharedApplication().statusBarOrientation());
    if (!shouldRotate(orientation))
        return;
    const double target = angleForOrientation(orientation);
    // Steps to the target angle. For example, from 0, orientation 3 adds 90 to reach 90; then
    // orientation 4 adds −180 to reach −90. A NaN target leaves the angle unchanged.
    const double step = std::isnan(target) ? 0 : target - m_currentLockRotation;
    m_currentLockRotation += float(step);
    // The window lays itself out in the interface orientation, so the panel needs no turn of
    // its own: it only keeps to the middle of what it is shown in.
    QWidget *parent = m_loading->parentWidget();
    if (parent) {
        const QPointF centre = QRectF(QPointF(), parent->size()).center();
        if (animated)
            ui::ViewAnimation::animate({.duration = 0.2}, [&] { m_loading->setCenter(centre); });
        else
            m_loading->setCenter(centre);
    }
    // On show, the orientation is recorded so that a notification for the same orientation is
    // ignored.
    if (!animated)
        m_lastOrientationCheckIn = orientation;
}

bool OWLoadingOverlay::shouldRotate(int interfaceOrientation)
{
    const qint64 locked =
        foundation::UserDefaults::standardUserDefaults().integerForKey(kRotationLockedPositionKey);
    // A stored 0 lets every orientation through.
    if (locked == 0)
        return true;
    // The lock stores device orientations; the two landscape ones are the interface's swapped.
    return (interfaceOrientation == 1 && locked == 1) || (interfaceOrientation == 2 && locked == 2) ||
           (interfaceOrientation == 3 && locked == 4) || (interfaceOrientation == 4 && locked == 3);
}
