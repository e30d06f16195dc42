#pragma once

#include "appearance/views/GRSwitchViewDelegate.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/KeyValueObserver.h"
#include "platform/ui/gestures/GestureRecognizerDelegate.h"
#include "platform/ui/views/View.h"

#include <QPointer>

namespace ui {
class ImageView;
} // namespace ui

// The vertical new/all switch of the main screen's toolbar: on shows only new items, off shows
// all. A tap or a vertical swipe moves the knob, animated; the delegate hears the final state
// shortly after the animation ends. Gestures count only while the switch is enabled. It takes up a
// new theme as soon as the theme manager loads it.
class GRSwitchView : public ui::View, public ui::GestureRecognizerDelegate, public foundation::KeyValueObserver {
    Q_OBJECT
public:
    explicit GRSwitchView(const QRectF &frame);

    GRSwitchViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRSwitchViewDelegate *delegate) { m_delegate = delegate; }

    bool on() const { return m_on; }
    // Only stores the state.
    void setOn(bool on) { m_on = on; }
    // Animated: moves the knob when the state changes, then tells the delegate. Not animated:
    // shows the state at once and tells nobody.
    void setOn(bool on, bool animated);

    bool switchEnabled() const { return m_switchEnabled; }
    void setSwitchEnabled(bool enabled);

    void tapInView();
    void swipeUp();
    void swipeDown();

    bool gestureRecognizerShouldBegin(ui::GestureRecognizer *recognizer) override;
    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;

    ui::ImageView *knobView() const { return m_knobView; }
    ui::ImageView *newView() const { return m_newView; }
    ui::ImageView *allView() const { return m_allView; }

private:
    QPointF knobCentre(bool top) const;
    void showLabelsForState();
    void showTheme();
    void showEnabledState();
    void animationDidStop();

    GRSwitchViewDelegate *m_delegate = nullptr;
    bool m_on = false;
    bool m_switchEnabled = false;
    ui::ImageView *m_bgView = nullptr;
    ui::ImageView *m_knobView = nullptr;
    ui::ImageView *m_newView = nullptr;
    ui::ImageView *m_allView = nullptr;
    foundation::KeyValueObservation m_themeObservation;
};
