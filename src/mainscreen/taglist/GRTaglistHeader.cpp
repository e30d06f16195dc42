/*
 * Builds and restyles the subscription list's header views inside a given view. Three group
 * buttons sit side by side, 85 points apart, with the Edit button after them. Below them are a
 * line view, with a marker that slides under the chosen button, and a shadow that appears while
 * the list is scrolled. The constructor lays out and adds every view, then styles them from the
 * theme manager. setHeaderViews applies the theme pictures again later. The views are held through
 * QPointer, so an accessor returns null once its view is destroyed.
 */
#include "mainscreen/taglist/GRTaglistHeader.h"

#include "appearance/theme/GRThemeManager.h"
#include "appearance/views/GRiPadTaglistMenuBottonLineView.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/ImageView.h"

namespace {

// The group buttons show their pressed picture in any of these three states.
constexpr ui::ControlState kPressedStates[] = {ui::ControlStateFlag::Selected, ui::ControlStateFlag::Highlighted,
                                               ui::ControlStateFlag::Disabled};

} // namespace

GRTaglistHeader::GRTaglistHeader(ui::View *view, QObject *parent) : QObject(parent)
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    const qreal width = view->bounds().width();

    m_shadowView = new ui::ImageView(theme.taglistTopbarShadowLineImage());
    // The shadow starts hidden, matching showListAtTop(true).
    m_shadowView->setFrame(QRectF(0, kShadowTop, width, m_shadowView->frame().height()));
    m_shadowView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    m_shadowView->setAlpha(0);
    view->addSubview(m_shadowView);

    m_tagsButton = makeGroupButton(0);
    // The group buttons sit at x 0, 85 and 170; the Edit button starts at 255.
    m_statesButton = makeGroupButton(kButtonWidth);
    m_sharingButton = makeGroupButton(2 * kButtonWidth);
    for (ui::Button *button : {m_tagsButton.data(), m_statesButton.data(), m_sharingButton.data()})
        view->addSubview(button);

    // The Edit button is as wide as its normal theme picture and as tall as the group buttons.
    m_editButton = new ui::Button(QRectF(3 * kButtonWidth, 0, theme.ipadTaglistEditImageNormal().size().width(),
                                         kButtonHeight));
    m_editButton->setFont(ui::Font::boldSystemFont(17));
    m_editButton->setTitle(foundation::localizedString(QStringLiteral("Edit")));
    view->addSubview(m_editButton);

    // The line sits right below the buttons, at y 39 and 3 points tall.
    m_groupLineImageView = new GRiPadTaglistMenuBottonLineView(QRectF(0, kButtonHeight, width, 3));
    m_groupLineImageView->setIsDrawBottomLine(true);
    view->addSubview(m_groupLineImageView);

    m_groupLightImageView = new ui::ImageView(theme.taglistGroupLightImage());
    // The marker starts under the first button, with its top at y 35, 4 points above the line.
    m_groupLightImageView->setFrame(
        QRectF(QPointF(0, kButtonHeight - 4), m_groupLightImageView->frame().size()));
    view->addSubview(m_groupLightImageView);

    styleGroupButtons();
    // At first the pressed Edit title gets its click shadow colour; setHeaderViews later passes
    // false.
    styleEditButton(true);
}

ui::Button *GRTaglistHeader::makeGroupButton(qreal x)
{
    auto *button = new ui::Button(QRectF(x, 0, kButtonWidth, kButtonHeight));
    button->setBackgroundColor(Qt::transparent);
    return button;
}

ui::Button *GRTaglistHeader::buttonForGroup(int groupType) const
{
    switch (groupType) {
    // Group types 0, 1 and 2 map to the buttons from left to right; any other value gives null.
    case 0:
        return m_tagsButton;
    case 1:
        return m_statesButton;
    case 2:
        return m_sharingButton;
    default:
        return nullptr;
    }
}

void GRTaglistHeader::styleGroupButtons()
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    const struct {
        ui::Button *button;
        ui::Image normal;
        ui::Image pressed;
    } looks[] = {
        {m_tagsButton, theme.iPadSubscriptionsGroupLandscapeImage(), theme.iPadSubscriptionsGroupLandscapeHighlighted()},
        {m_statesButton, theme.iPadStatesGroupLandscapeImage(), theme.iPadStatesGroupLandscapeHighlighted()},
        {m_sharingButton, theme.iPadSharingGroupLandscapeImage(), theme.iPadSharingGroupLandscapeHighlighted()},
    };
    for (const auto &look : looks) {
        look.button->setBackgroundImage(look.normal);
        // Each button uses its pressed picture in the three states above and its normal picture
        // otherwise.
        for (ui::ControlState state : kPressedStates)
            look.button->setBackgroundImage(look.pressed, state);
    }
}

void GRTaglistHeader::styleEditButton(bool clickShadow)
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_editButton->setBackgroundImage(theme.ipadTaglistEditImageNormal());
    m_editButton->setTitleColor(theme.taglistEditButtonTextColor());
    m_editButton->setTitleShadowColor(theme.taglistEditButtonTextShadowColor());
    m_editButton->setTitleShadowOffset(theme.taglistEditButtonTextShadowSize());
    for (ui::ControlState state : {ui::ControlState(ui::ControlStateFlag::Selected),
                                   ui::ControlState(ui::ControlStateFlag::Highlighted)}) {
        m_editButton->setBackgroundImage(theme.ipadTaglistEditImageHighlighted(), state);
        m_editButton->setTitleColor(theme.taglistEditButtonTextClickColor(), state);
        // Without clickShadow, the pressed title's shadow is transparent and so does not show.
        m_editButton->setTitleShadowColor(clickShadow ? theme.taglistEditButtonTextClickShadowColor()
                                                      : QColor(Qt::transparent),
                                          state);
    }
}

void GRTaglistHeader::setHeaderViews()
{
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_shadowView->setImage(theme.taglistTopbarShadowLineImage());
    m_groupLightImageView->setImage(theme.taglistGroupLightImage());
    styleGroupButtons();
    styleEditButton(false);
    // The line view has no picture set here, so it is asked to redraw itself instead.
    m_groupLineImageView->setNeedsDisplay();
}

void GRTaglistHeader::animationButtonBottomLight(qreal x)
{
    // Only x changes; the marker keeps its y and size.
    ui::ViewAnimation::animate({0.1}, [this, x] {
        QRectF frame = m_groupLightImageView->frame();
        frame.moveLeft(x);
        m_groupLightImageView->setFrame(frame);
    });
}

void GRTaglistHeader::showListAtTop(bool atTop)
{
    animationShadowImage(atTop);
    // The line flag changes at once, while the shadow fades over kShadowFadeDuration.
    m_groupLineImageView->setIsDrawBottomLine(atTop);
}

void GRTaglistHeader::animationShadowImage(bool atTop)
{
    const qreal alpha = atTop ? 0 : 1;
    // No animation starts when the alpha already matches, for example on repeated calls while
    // scrolling.
    if (m_shadowView->alpha() == alpha)
        return;
    ui::ViewAnimation::animate({kShadowFadeDuration}, [this, alpha] { m_shadowView->setAlpha(alpha); });
}
