/*
 * Runs cross-fades and view transitions by grabbing pictures of a view and animating image views
 * of them over it. `fadeFrom` lays an earlier picture over the view and fades it out. `run` takes
 * pictures before and after the changes, hides the view, and slides, flips or fades the pictures
 * in a container above it. When the animation ends, it shows the view again and deletes the
 * container. Views that are not shown get their changes with no animation.
 */
#include "platform/ui/animation/ViewTransition.h"

#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/views/ImageView.h"

#include <QPainter>
#include <QPointer>

namespace ui {

namespace {

// A picture of the view drawn over whatever size it has on screen at the moment, so a look
// narrowing in a flip is squeezed rather than cut.
class Look : public ImageView
{
public:
    Look(const QRectF &frame, const Image &image) : ImageView(frame) { setImage(image); }

protected:
    void drawRect(QPainter &painter, const QRectF &) override
    {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is drawn over the current width and height, so animating the frame scales
        // it.
        image().drawInRect(painter, QRectF(0, 0, width(), height()));
    }
};

Image picture(View *view)
{
    // Pending layout is applied first, so the picture shows the laid-out view.
    view->layoutIfNeeded();
    return Image::fromPixmap(view->grab(), 1.0);
}

// A view with a place to show a look in, and something to show.
bool isShown(const View *view)
{
    return view && view->superview() && !view->isViewHidden() && !view->bounds().isEmpty();
}

// Shown, and in a window on screen: a look of it is worth its cost.
bool isOnScreen(const View *view)
{
    return isShown(view) && view->isVisible();
}

} // namespace

Image ViewTransition::snapshot(View *view)
{
    return isOnScreen(view) ? picture(view) : Image();
}

void ViewTransition::fadeFrom(View *view, const Image &before, double duration)
{
    static const char *const coverProperty = "ui.fadeCover";
    if (!isOnScreen(view) || before.isNull())
        return;
    // A cover still fading on this view is deleted, so covers never pile up. The QPointer reads
    // null once its cover is gone.
    if (auto *running = view->property(coverProperty).value<QPointer<View>>().data())
        running->deleteLater();
    auto *cover = new Look(view->frame(), before);
    cover->setUserInteractionEnabled(false);
    view->superview()->insertSubviewAbove(cover, view);
    view->setProperty(coverProperty, QVariant::fromValue(QPointer<View>(cover)));
    QPointer<View> fading(cover);
    // The completion checks its own QPointer, because a later fade may already have deleted this
    // cover.
    ViewAnimation::animate({duration, 0.0, Curve::EaseInOut}, [cover] { cover->setAlpha(0); },
                           [fading](bool) {
                               if (fading)
                                   fading->deleteLater();
                           });
}

QPointF ViewTransition::travel(Subtype subtype, const QSizeF &size)
{
    switch (subtype) {
    case Subtype::FromTop:
        // The offset is where the new picture starts. For example, FromRight with width 300 starts
        // it at x = 300, and a push sends the old one to x = -300.
        return {0, -size.height()};
    case Subtype::FromBottom:
        return {0, size.height()};
    case Subtype::FromLeft:
        return {-size.width(), 0};
    case Subtype::FromRight:
        return {size.width(), 0};
    }
    return {};
}

void ViewTransition::run(View *view, Kind kind, Subtype subtype, const std::function<void()> &changes, double duration,
                         std::function<void(bool)> completion)
{
    View *superview = view ? view->superview() : nullptr;
    // With no view, no superview, a hidden view or empty bounds, the changes apply at once and the
    // completion runs synchronously with true.
    if (!isShown(view)) {
        changes();
        if (completion)
            completion(true);
        return;
    }
    const Image before = picture(view);
    changes();
    const Image after = picture(view);

    // The container clips the moving pictures to the view's frame.
    auto *container = new View(view->frame());
    container->setUserInteractionEnabled(false);
    superview->insertSubviewAbove(container, view);
    const QRectF whole(QPointF(), view->frame().size());
    auto *oldLook = new Look(whole, before);
    auto *newLook = new Look(whole, after);
    container->addSubview(newLook);
    // The old picture is added last so it lies on top; fading it reveals the new picture beneath.
    container->addSubview(oldLook);
    // Only the pictures are seen during the transition; `finish` shows the view again.
    view->setViewHidden(true);

    QPointer<View> shown(view);
    QPointer<View> cover(container);
    // Both QPointers may read null by the end if the view or the container was deleted meanwhile.
    auto finish = [shown, cover, completion](bool finished) {
        if (shown)
            shown->setViewHidden(false);
        if (cover)
            cover->deleteLater();
        if (completion)
            completion(finished);
    };
    if (kind == Kind::Flip) {
        // Edge-on, a look is a line down the middle.
        const QRectF edgeOn(whole.center().x(), 0, 0, whole.height());
        newLook->setFrame(edgeOn);
        // The first half squeezes the old picture to the centre line. The second block, delayed by
        // half the duration, widens the new one, and only it carries `finish`. For duration 0.4
        // these run over 0–0.2 and 0.2–0.4.
        ViewAnimation::animate({duration / 2, 0.0, Curve::EaseIn}, [=] { oldLook->setFrame(edgeOn); });
        ViewAnimation::animate({duration / 2, duration / 2, Curve::EaseOut}, [=] { newLook->setFrame(whole); },
                               finish);
        return;
    }
    const QPointF offset = travel(subtype, whole.size());
    // Only a push moves the new picture off by one size; other kinds leave it in place under the
    // old picture, which fades out.
    if (kind == Kind::Push)
        newLook->setFrame(whole.translated(offset));
    ViewAnimation::animate(
        {duration, 0.0, Curve::EaseInOut},
        [=] {
            if (kind == Kind::Push) {
                newLook->setFrame(whole);
                oldLook->setFrame(whole.translated(-offset));
            } else {
                oldLook->setAlpha(0);
            }
        },
        finish);
}

} // namespace ui
