/*
 * Builds the themed text buttons and title labels for the navigation bars of the info forms and
 * the feed search, taking every image, color and size from GRThemeManager according to Look. Each
 * call returns a new widget with no parent, sized for a bar, which the caller wraps or places as a
 * bar item. Buttons and labels share one shadow rule that flips with both the theme and the look.
 */
#include "mainscreen/info/GRThemedBarItems.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "platform/ui/views/Label.h"

namespace {

// The search's bar is lit from the other side in the black theme.
QSizeF shadowOffset(GRThemedBarItems::Look look)
{
    const bool black = GRThemeManager::sharedInstance().themeStyle() == GRThemeManager::BlackStyle;
    const bool search = look == GRThemedBarItems::Look::Search;
    // The shadow points down, (0, 1), when the black theme and the search look coincide or when
    // neither holds, and up, (0, -1), otherwise. For example, the popover look in the black theme
    // gets (0, -1).
    return black == search ? QSizeF(0, 1) : QSizeF(0, -1);
}

} // namespace

namespace GRThemedBarItems {

ui::Button *button(const QString &title, Look look)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const bool search = look == Look::Search;
    const ui::Image normal = search ? theme.searchButtonNormalImage() : theme.feedButtonNormalImage();
    const ui::Image pressed = search ? theme.searchButonClickImage() : theme.feedButtonClickImage();
    const QFont font = ui::Font::boldSystemFont(12);
    // The popover's buttons are all as wide as "Cancel" needs.
    const qreal width = search ? normal.size().width()
                               : ui::TextDrawing::sizeWithFont(foundation::localizedString(QStringLiteral("Cancel")),
                                                               font).width() + 10;
    // Search buttons take the width of their image. Popover buttons take the width of the
    // localized Cancel text plus 10, whatever their own title, so a text 80 wide gives a button 90
    // wide. The height comes from the normal image in both looks.
    auto *button = new ui::Button(QRectF(0, 0, width, normal.size().height()));
    button->setBackgroundImage(normal);
    button->setBackgroundImage(pressed, ui::ControlStateFlag::Highlighted);
    // The pressed artwork is used for both the highlighted and the selected state.
    button->setBackgroundImage(pressed, ui::ControlStateFlag::Selected);
    button->setTitle(title);
    button->setFont(font);
    button->setTitleColor(search ? theme.searchDoneButtonTextColor() : theme.feedInfoButtonTextColor());
    button->setTitleColor(search ? theme.searchDoneButtonTextClickColor() : theme.feedInfoButtonTextClickColor(),
                          ui::ControlStateFlag::Highlighted);
    button->setTitleShadowColor(search ? theme.searchDoneButtonTextShadowColor() : theme.feedInfoButtonTextShadowColor());
    // The title shadow is hidden while the button is highlighted.
    button->setTitleShadowColor(Qt::transparent, ui::ControlStateFlag::Highlighted);
    button->setTitleShadowOffset(shadowOffset(look));
    return button;
}

ui::View *titleLabel(const QString &title, Look look)
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    const bool search = look == Look::Search;
    // The height is fixed at 44; the search title is 400 wide and the popover title 150.
    auto *label = new ui::Label(QRectF(0, 0, search ? 400 : 150, 44));
    label->setText(title);
    label->setTextAlignment(Qt::AlignCenter);
    label->setFont(ui::Font::boldSystemFont(22));
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(search ? theme.searchTitleTextColor() : theme.feedInfoTitleColor());
    label->setShadowColor(search ? theme.searchTitleTextShadowColor() : theme.feedInfoTitleShadowColor());
    label->setShadowOffset(shadowOffset(look));
    return label;
}

} // namespace GRThemedBarItems
