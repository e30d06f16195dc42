/*
 * Makes, places and restyles the reader toolbar's buttons, which are kept in m_buttons and indexed
 * by the Button enum. build must run first: until then layoutButtons, updateToolbar and
 * updateStateButtons return early, since they test the Font slot. Each button calls its action
 * from the array given to build, through the receiver, and an empty action does nothing.
 * updateToolbar chooses which buttons show, then calls updateStateButtons. That sets the flag
 * pictures through the single-button setters, which the item-state code also calls when one flag
 * changes.
 */
#include "reading/reader/GRReaderToolbar.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controls/Button.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"

namespace {

constexpr qreal kHeight = 41;
constexpr qreal kWidth = 50;

const ui::ControlState Highlighted = ui::ControlStateFlag::Highlighted;
const ui::ControlState Selected = ui::ControlStateFlag::Selected;

} // namespace

void GRReaderToolbar::build(ui::View *toolbar, QObject *receiver, const std::array<std::function<void()>, Count> &actions)
{
    for (int i = 0; i < Count; ++i) {
        auto *button = new ui::Button;
        // Every button starts hidden, and updateToolbar decides which ones show.
        button->setViewHidden(true);
        // The action is copied into the lambda, so the array need not outlive build.
        button->addTarget(ui::ControlEvent::TouchUpInside, receiver, [action = actions[i]](ui::Control *) {
            if (action)
                action();
        });
        toolbar->addSubview(button);
        m_buttons[i] = button;
    }
    ui::Button *subscribe = m_buttons[Subscribe];
    subscribe->setTitle(foundation::localizedString(QStringLiteral("Subscribe")));
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(17);
    subscribe->setFont(font);
    subscribe->setTitleShadowOffset(QSizeF(0, 1));
    // The theme's looks are applied once here; these setters can be called again to restyle the
    // buttons.
    updateFontsImage();
    updateActionImage();
    upadareSubscribeButton();
}

void GRReaderToolbar::layoutButtons(qreal width)
{
    if (!m_buttons[Font])
        return;
    // Font sits at x 50, and Subscribe 56 past it as an 85 by 28 button 7 down. The right group
    // starts at width - 300, Like sits 10 past Unread's right edge, and each later button is 60
    // further on. For a width of 1024: Unread 724, Like 784, Star 844, Share 904, Action 964,
    // ending at 1014.
    m_buttons[Font]->setFrame(QRectF(50, 0, kWidth, kHeight));
    m_buttons[Subscribe]->setFrame(QRectF(m_buttons[Font]->frame().x() + 56, 7, 85, 28));
    m_buttons[Unread]->setFrame(QRectF(width - 300, 0, kWidth, kHeight));
    m_buttons[Like]->setFrame(QRectF(m_buttons[Unread]->frame().right() + 10, 0, kWidth, kHeight));
    m_buttons[Star]->setFrame(QRectF(m_buttons[Like]->frame().x() + 60, 0, kWidth, kHeight));
    m_buttons[Share]->setFrame(QRectF(m_buttons[Star]->frame().x() + 60, 0, kWidth, kHeight));
    m_buttons[Action]->setFrame(QRectF(m_buttons[Share]->frame().x() + 60, 0, kWidth, kHeight));
}

bool GRReaderToolbar::isRecommended(const GRItem *item)
{
    if (!item)
        return false;
    // An item counts as recommended when any of its parent tags is a recommended feed or the
    // recommended items; an item with no parent tags does not.
    const QSet<GRTag *> parents = item->parentTags();
    return std::any_of(parents.begin(), parents.end(), [](GRTag *tag) {
        const qint64 type = tag->type();
        return type == GRTag::RecommendedSourceType || type == GRTag::RecommendedItemsType;
    });
}

void GRReaderToolbar::updateToolbar(const GRItem *item)
{
    if (!m_buttons[Font])
        return;
    const bool recommended = isRecommended(item);
    // Example: a recommended item shows Font and Subscribe, an ordinary one shows every button but
    // Subscribe, and no item hides them all, Font included.
    for (int i = 0; i < Count; ++i) {
        bool shown = item != nullptr;
        if (i == Subscribe)
            shown = shown && recommended;
        else if (i != Font)
            shown = shown && !recommended;
        m_buttons[i]->setViewHidden(!shown);
    }
    // The pictures are updated even for buttons just hidden.
    updateStateButtons(item);
}

void GRReaderToolbar::updateStateButtons(const GRItem *item)
{
    if (!m_buttons[Font])
        return;
    // A null item turns every flag picture off.
    updateStarStateButton(item && item->starred());
    updateShareStateButton(item && item->shared());
    updatekeepUnreadStateButton(item && item->keptUnread());
    updateLikeButton(item && item->liked());
    upadareSubscribeButton();
}

void GRReaderToolbar::updateStarStateButton(bool on)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_buttons[Star]->setImage(on ? theme.serviceStarOnImage() : theme.serviceStarOffImage());
}

void GRReaderToolbar::updateShareStateButton(bool on)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_buttons[Share]->setImage(on ? theme.serviceShareOnImage() : theme.serviceShareOffImage());
}

void GRReaderToolbar::updateLikeButton(bool on)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_buttons[Like]->setImage(on ? theme.serviceLikeOnImage() : theme.serviceLikeOffImage());
}

void GRReaderToolbar::updatekeepUnreadStateButton(bool on)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_buttons[Unread]->setImage(on ? theme.serviceUnreadOnImage() : theme.serviceUnreadOffImage());
}

void GRReaderToolbar::updateFontsImage()
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_buttons[Font]->setImage(theme.serviceFontsImage());
    // One on picture serves both the pressed and the selected state.
    m_buttons[Font]->setImage(theme.serviceFontsOnImage(), Highlighted);
    m_buttons[Font]->setImage(theme.serviceFontsOnImage(), Selected);
}

void GRReaderToolbar::updateActionImage()
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    m_buttons[Action]->setImage(theme.serviceActionImage());
    m_buttons[Action]->setImage(theme.serviceActionOnImage(), Highlighted);
    m_buttons[Action]->setImage(theme.serviceActionOnImage(), Selected);
}

void GRReaderToolbar::upadareSubscribeButton()
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    ui::Button *subscribe = m_buttons[Subscribe];
    subscribe->setBackgroundImage(theme.serviceSubscriptionButtonImage());
    subscribe->setBackgroundImage(theme.serviceSubscriptionButtonOnImage(), Highlighted);
    subscribe->setBackgroundImage(theme.serviceSubscriptionButtonOnImage(), Selected);
    subscribe->setTitleColor(theme.serviceSubscribeButtonNormalColor());
    // Selected keeps the normal title colour but takes the click shadow below, while pressed takes
    // both click colours.
    subscribe->setTitleColor(theme.serviceSubscribeButtonNormalColor(), Selected);
    subscribe->setTitleColor(theme.serviceSubscribeButtonClickColor(), Highlighted);
    subscribe->setTitleShadowColor(theme.serviceSubscribeButtonShadowColor());
    subscribe->setTitleShadowColor(theme.serviceSubscribeButtonClickShadowColor(), Highlighted);
    subscribe->setTitleShadowColor(theme.serviceSubscribeButtonClickShadowColor(), Selected);
}
