#pragma once

#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/views/ImageView.h"

#include <QPointer>
#include <functional>

class GRSplitAnimationTracker;
namespace ui {
class View;
}

// The one-time hint that the list can be dragged: a picture beside the toolbar and an alert whose OK
// puts the hint away for good, once for portrait and once for landscape.
class GRDragHint : public ui::AlertViewDelegate
{
public:
    GRDragHint(GRSplitAnimationTracker &animations, std::function<ui::View *()> hostView,
               std::function<bool()> isPortrait);
    ~GRDragHint() override;

    void show(bool animated);
    void hide(bool animated);
    // After a rotation: swaps the shown hint for the new orientation's, or shows it if it is now `due`.
    void followRotation(bool due);
    void alertViewDidDismissWithButtonIndex(ui::AlertView *alert, int index) override;

    ui::ImageView *imageView() const { return m_hintView; }
    ui::AlertView *alert() const { return m_hintAlert; }

private:
    bool isShown() const;
    void placePicture();
    QString message() const;

    GRSplitAnimationTracker &m_animations;
    std::function<ui::View *()> m_hostView;
    std::function<bool()> m_isPortrait;
    QPointer<ui::ImageView> m_hintView;
    QPointer<ui::AlertView> m_hintAlert;
};
