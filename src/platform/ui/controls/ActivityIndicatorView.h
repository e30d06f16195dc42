#pragma once

#include "platform/ui/views/View.h"

#include <QTimer>

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// The spinner: twelve spokes turning while it animates; hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View
{
    Q_OBJECT
public:
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

    ActivityIndicatorStyle style() const { return m_style; }
    // Takes the style's size about the same centre.
    void setStyle(ActivityIndicatorStyle style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

protected:
    void drawRect(QPainter &painter, const QRectF &rect) override;
    // The spokes turn only while the spinner is on screen: one made ahead of its overlay, or
    // left running off screen, wakes nobody.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    ActivityIndicatorStyle m_style;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    int m_step = 0;
    QTimer m_timer;
};

} // namespace ui
