/*
 * Builds an action row whose centred title is chosen by the specifier's "UseFor", and whose title
 * turns white while selected or highlighted. setConfiguration sets the plain "Title" first and
 * resetTitleLabel then replaces it. The base layout also calls resetTitleLabel, so the title is
 * chosen again on every layout pass.
 */
#include "settings/form/GRTitleCell.h"

#include "platform/ui/views/Label.h"
#include "settings/GRSettingsServiceAccount.h"
#include "settings/form/GRSettingsLook.h"

GRTitleCell::GRTitleCell(const QString &reuseIdentifier) : SettingsCell(reuseIdentifier, Parts::TitleOnly)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
}

void GRTitleCell::setConfiguration(const QVariantMap &configuration)
{
    SettingsCell::setConfiguration(configuration);
    resetTitleLabel();
}

void GRTitleCell::resetTitleLabel()
{
    // Nothing to set once the title label has been erased.
    if (!titlelabel())
        return;
    const QString useFor = specifierString(QStringLiteral("UseFor"));
    if (useFor == DeleteImage)
        titlelabel()->setText(GRSettingsLook::text(QStringLiteral("plist_root_title_chird_delete_image")));
    else if (const auto account = GRSettingsServiceAccounts::shared().create(useFor))
        titlelabel()->setText(GRSettingsLook::text(account->title()));
    else
        titlelabel()->setText(GRSettingsLook::text(configuration(), QStringLiteral("Title")));
}

void GRTitleCell::layoutSubviews()
{
    SettingsCell::layoutSubviews();
    if (ui::Label *title = titlelabel()) {
        const QRectF frame = title->frame();
        // Replaces the base layout's text-measured width: the title spans the content width less
        // 20, so centring happens across the row rather than within the text's own width.
        title->setFrame(QRectF(frame.left(), frame.top(), contentView()->bounds().width() - 20, frame.height()));
        title->setTextAlignment(Qt::AlignCenter);
    }
}

void GRTitleCell::updateTextColors()
{
    if (titlelabel())
        titlelabel()->setTextColor(isSelected() || isHighlighted() ? QColor(Qt::white) : GRSettingsLook::actionTitleColor());
}
