#pragma once

#include "appearance/views/GRiPadTaglistMenuBottonLineView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"

#include <QObject>
#include <QPointer>

// The subscription list's header: the three group buttons (Subscriptions, Home, People you
// follow), the Edit button, the edge below them with the marker under the chosen group, and the
// shadow that shows while the list is scrolled. The views live in the list's own view; the list
// decides what the buttons do.
class GRTaglistHeader : public QObject {
    Q_OBJECT
public:
    static constexpr qreal kButtonWidth = 85;
    static constexpr qreal kButtonHeight = 39;
    static constexpr qreal kShadowTop = 41;
    static constexpr double kShadowFadeDuration = 0.2;

    // Builds the views into `view` (its width sets the edge's and the shadow's).
    explicit GRTaglistHeader(ui::View *view, QObject *parent = nullptr);

    ui::Button *tagsButton() const { return m_tagsButton; }
    ui::Button *statesButton() const { return m_statesButton; }
    ui::Button *sharingButton() const { return m_sharingButton; }
    ui::Button *editButton() const { return m_editButton; }
    ui::ImageView *shadowView() const { return m_shadowView; }
    ui::ImageView *markerView() const { return m_groupLightImageView; }
    GRiPadTaglistMenuBottonLineView *lineView() const { return m_groupLineImageView; }

    // The button of a group type (0 Subscriptions, 1 Home, 2 People you follow).
    ui::Button *buttonForGroup(int groupType) const;

    // Reads the theme again (pictures, colours); after a theme change the pressed Edit title
    // keeps no shadow.
    void setHeaderViews();
    // Moves the marker under a button at `x` over 0.1 seconds.
    void animationButtonBottomLight(qreal x);
    // At its top the list shows no shadow and the edge draws its bottom line; scrolled, the
    // reverse. The shadow fades.
    void showListAtTop(bool atTop);
    void animationShadowImage(bool atTop);

private:
    ui::Button *makeGroupButton(qreal x);
    void styleGroupButtons();
    void styleEditButton(bool clickShadow);

    QPointer<ui::Button> m_tagsButton;
    QPointer<ui::Button> m_statesButton;
    QPointer<ui::Button> m_sharingButton;
    QPointer<ui::Button> m_editButton;
    QPointer<ui::ImageView> m_shadowView;
    QPointer<ui::ImageView> m_groupLightImageView;
    QPointer<GRiPadTaglistMenuBottonLineView> m_groupLineImageView;
};
