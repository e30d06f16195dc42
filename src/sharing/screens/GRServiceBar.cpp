/*
 * Builds the themed controls of a service sheet's navigation bar from the shared theme: a button
 * sized to a sample text and a centred title label. Each call returns a new widget created without
 * a parent, which the caller must place.
 */
#include "sharing/screens/GRServiceBar.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "platform/ui/views/Label.h"

ui::Button *GRServiceBar::makeButton(const QString &sizingText)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const QFont font = ui::Font::boldSystemFont(12);
    // The width is the sample text in bold 12 plus 10 points of margin, and the height is the
    // background image's. For example, text 40 points wide gives a 50-wide button. No title is set
    // here.
    const qreal width = ui::TextDrawing::sizeWithFont(sizingText, font).width() + 10;
    auto *button = new ui::Button(QRectF(0, 0, width, theme.serviceButtonBGImage().size().height()));
    button->setFont(font);
    button->setTitleColor(theme.serviceButtonTextNormalColor());
    button->setTitleShadowColor(theme.serviceButtonTextShadowColor());
    // Disabled, highlighted and selected looks are set per state; the calls without a flag give
    // the normal look.
    button->setTitleColor(theme.serviceButtonDisableTextColor(), ui::ControlStateFlag::Disabled);
    button->setTitleShadowColor(theme.serviceButttonDisableTextShadowColor(), ui::ControlStateFlag::Disabled);
    button->setTitleShadowOffset(theme.serviceButtonTextShadowSize());
    button->setBackgroundImage(theme.serviceButtonBGImage());
    button->setBackgroundImage(theme.serviceButtonSelectBGImage(), ui::ControlStateFlag::Highlighted);
    button->setBackgroundImage(theme.serviceButtonSelectBGImage(), ui::ControlStateFlag::Selected);
    return button;
}

ui::Label *GRServiceBar::makeTitleLabel(const QString &text)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    // Starts at 400 by 44, and the flexible-width mask lets the bar resize it.
    auto *label = new ui::Label(QRectF(0, 0, 400, 44));
    label->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    label->setTextAlignment(Qt::AlignCenter);
    label->setText(text);
    label->setTextColor(theme.serviceTitleColor());
    label->setShadowColor(theme.serviceTitleShadowColor());
    label->setShadowOffset(theme.serviceTitleShadowSize());
    label->setFont(ui::Font::boldSystemFont(24));
    label->setBackgroundColor(Qt::transparent);
    return label;
}
