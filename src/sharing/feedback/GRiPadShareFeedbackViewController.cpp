/*
 * Builds the share-and-feedback pane: loadView creates a themed background, two captions, five
 * action buttons and a logo, then points the delegate at the shared third-party share service. A
 * touch on a button sends its Action value to the delegate through click. viewWillAppear lays
 * everything out in a centred column from the top, asking the delegate which actions are offered
 * and closing up behind hidden buttons, then pins the logo near the bottom.
 */
#include "sharing/feedback/GRiPadShareFeedbackViewController.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/drawing/Font.h"
#include "sharing/common/GRShareStrings.h"
#include "sharing/dispatch/GRThirdShareService.h"
#include "sharing/feedback/GRiPadShareFeedbackViewControllerDelegate.h"

#include <cmath>

namespace {

using Action = GRiPadShareFeedbackViewControllerDelegate::Action;

GRThemeManager &theme()
{
    return GRThemeManager::sharedInstance();
}

} // namespace

GRiPadShareFeedbackViewController::GRiPadShareFeedbackViewController(QObject *parent) : GRiPadViewController(parent) {}

GRiPadShareFeedbackViewController::~GRiPadShareFeedbackViewController()
{
    // Only the pointer is cleared; the delegate is not owned by the pane.
    m_delegate = nullptr;
}

void GRiPadShareFeedbackViewController::viewDidLoad()
{
    GRiPadViewController::viewDidLoad();
    setTitle(shareText("Quillfeed", "Quillfeed"));
}

void GRiPadShareFeedbackViewController::loadView()
{
    GRiPadViewController::loadView();
    ui::View *root = view();
    root->setBackgroundColor(Qt::white);
    // Added first, so every later subview draws above it.
    auto *background = new ui::ImageView(theme().settingBGImage());
    background->setFrame(QRectF(QPointF(), root->bounds().size()));
    background->setAutoresizingMask(ui::AutoresizingFlag::FlexibleHeight | ui::AutoresizingFlag::FlexibleWidth);
    root->addSubview(background);

    m_emailButton = feedbackButtonWithTitle(shareText("tell a friend"), Action::TellAFriend);
    m_facebookButton = feedbackButtonWithTitle(shareText("facebook"), Action::Facebook);
    m_twitterButton = feedbackButtonWithTitle(shareText("twitter"), Action::Twitter);
    m_reviewButton = feedbackButtonWithTitle(shareText("write a Review"), Action::Review);
    m_supportButton = feedbackButtonWithTitle(shareText("support"), Action::Support);
    m_shareLabel = makeCaption(shareText("share for support", "Share with other"));
    m_questLabel = makeCaption(shareText("questions", "Questions ?"));
    m_logoImageView = new ui::ImageView(theme().loveApplicationLogoImage());

    // The order of adding sets the stacking; the frames are set later, in viewWillAppear.
    for (ui::View *subview : std::initializer_list<ui::View *>{m_logoImageView, m_shareLabel, m_emailButton,
                                                               m_facebookButton, m_twitterButton, m_questLabel,
                                                               m_reviewButton, m_supportButton})
        root->addSubview(subview);
    // Set after the subviews exist, overriding any delegate given through setDelegate before the
    // view loaded.
    m_delegate = &GRThirdShareService::shareThirdService();
}

ui::Label *GRiPadShareFeedbackViewController::makeCaption(const QString &caption)
{
    auto *label = new ui::Label;
    label->setFont(ui::Font::boldSystemFont(14));
    label->setTextColor(theme().feedbackLabelTextColor());
    label->setShadowColor(theme().feedbackLabelTextShadowColor());
    label->setShadowOffset(theme().feedbackLabelTextShadowSize());
    label->setBackgroundColor(Qt::transparent);
    label->setTextAlignment(Qt::AlignCenter);
    label->setText(caption);
    return label;
}

ui::Button *GRiPadShareFeedbackViewController::feedbackButtonWithTitle(const QString &title, int action)
{
    auto *button = new ui::Button;
    button->setFont(ui::Font::boldSystemFont(17));
    button->setAdjustsTitleFontSizeToFitWidth(true);
    button->setTitleEdgeInsets({5, 5, 5, 5});
    button->setBackgroundImage(theme().loveApplicationButtonBG());
    button->setBackgroundImage(theme().loveApplicationButtonClickBGImage(), ui::ControlStateFlag::Highlighted);
    button->setTitleColor(theme().feedbackButtonTextColor());
    button->setTitleShadowColor(theme().feedbackButtonTextShadowColor());
    button->setTitleColor(theme().feedbackButtonClickTextColor(), ui::ControlStateFlag::Highlighted);
    button->setTitleShadowColor(theme().feedbackButtonClickShadowColor(), ui::ControlStateFlag::Highlighted);
    button->setTitleShadowOffset(theme().feedbackButtonTextShadowSize());
    button->setTitle(title);
    // The lambda copies the action value, so each button reports its own Action.
    button->addTarget(ui::ControlEvent::TouchUpInside, this, [this, action](ui::Control *) { click(action); });
    return button;
}

void GRiPadShareFeedbackViewController::click(int action)
{
    // Without a delegate a touch does nothing.
    if (m_delegate)
        m_delegate->feedbackViewControllerSwitchType(this, action);
}

void GRiPadShareFeedbackViewController::viewWillAppear(bool animated)
{
    GRiPadViewController::viewWillAppear(animated);
    const QSizeF button = theme().loveApplicationButtonBG().size();
    const QSizeF bounds = view()->bounds().size();
    // Whole points: the column never stands on a half point.
    const qreal x = qreal(qint64(bounds.width() - button.width()) / 2);
    qreal y = 25;
    // Advances y by the gap, sets the frame, then advances by the height, so y always points just
    // below the last placed view.
    const auto place = [&](ui::View *widget, qreal gap, qreal height) {
        y += gap;
        widget->setFrame(QRectF(x, y, button.width(), height));
        y += height;
    };
    // A button whose action is not offered is left out and the column closes up behind it.
    const auto placeButton = [&](ui::Button *widget, int action, qreal gap) {
        // Without a delegate every button is shown.
        const bool offered = !m_delegate || m_delegate->feedbackViewControllerOffersAction(action);
        widget->setViewHidden(!offered);
        if (offered)
            place(widget, gap, button.height());
    };
    // Starting at 25, this caption spans 25 to 45 and the first shown button starts 18 below it,
    // at 63.
    place(m_shareLabel, 0, 20);
    placeButton(m_emailButton, Action::TellAFriend, 18);
    placeButton(m_facebookButton, Action::Facebook, 12);
    placeButton(m_twitterButton, Action::Twitter, 12);
    // The second caption sits 22 points below the last shown button of the first group.
    place(m_questLabel, 22, 20);
    placeButton(m_reviewButton, Action::Review, 18);
    placeButton(m_supportButton, Action::Support, 12);
    const QSizeF logo = m_logoImageView->image().size();
    // Centred with ceil rather than truncation, its bottom edge 36 points above the bottom of the
    // view.
    m_logoImageView->setFrame(
        QRectF(QPointF(std::ceil((bounds.width() - logo.width()) / 2), bounds.height() - 36 - logo.height()), logo));
}
