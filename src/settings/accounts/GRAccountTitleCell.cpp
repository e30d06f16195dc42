/*
 * Draws one row of the accounts group. setConfiguration picks the text (the e-mail, or the row's
 * "Title" when there is none), the accessory and whether the row is active; setActive fills or
 * empties the check-mark view on the left. layoutSubviews then places the title and the mark and
 * colours the title by that active state.
 */
#include "settings/accounts/GRAccountTitleCell.h"

#include "core/GRConfiguration.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "settings/form/GRSettingsLook.h"

namespace {
const QString CheckMarkImage = QStringLiteral("green_hook.png");
const QString AccountEmailKey = QStringLiteral("AccountEmail");
} // namespace

GRAccountTitleCell::GRAccountTitleCell(const QString &reuseIdentifier) : SettingsCell(reuseIdentifier, Parts::TitleOnly)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    ui::Label *title = titlelabel();
    title->setHighlightedTextColor(QColor::fromRgbF(0.263f, 0.337f, 0.518f, 1));
    title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    title->setBackgroundColor(Qt::transparent);
    m_activeImageView = new ui::ImageView;
    // The image view is sized once to the check mark, so emptying its image in setActive keeps its
    // frame and the title position unchanged.
    m_activeImageView->setBounds(QRectF(QPointF(), ui::Image::named(CheckMarkImage).size()));
    contentView()->addSubview(m_activeImageView);
}

void GRAccountTitleCell::setActive(bool active)
{
    m_active = active;
    m_activeImageView->setImage(active ? ui::Image::named(CheckMarkImage) : ui::Image());
}

void GRAccountTitleCell::setConfiguration(const QVariantMap &configuration)
{
    SettingsCell::setConfiguration(configuration);
    const QString email = configuration.value(AccountEmailKey).toString();
    if (!email.isEmpty()) {
        titlelabel()->setText(email);
        setAccessoryType(ui::TableViewCellAccessoryType::DetailDisclosureButton);
    } else {
        titlelabel()->setText(configuration.value(QStringLiteral("Title")).toString());
        setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    // A row without an e-mail is never active, even when the current account e-mail is empty too.
    setActive(!email.isEmpty() && email == GRConfiguration::sharedInstance()->currentAccountEmail());
}

void GRAccountTitleCell::layoutSubviews()
{
    SettingsCell::layoutSubviews();
    const QSizeF size = frame().size();
    ui::Label *title = titlelabel();
    title->setFrame(QRectF(30, 0, size.width() - 90, size.height()));
    // Skipped while selected or highlighted, so the highlighted text colour set in the constructor
    // is not overwritten then.
    if (!isSelected() && !isHighlighted())
        title->setTextColor(m_active ? GRSettingsLook::currentAccountColor() : GRSettingsLook::titleColor());
    m_activeImageView->setCenter(QPointF(15, size.height() / 2));
}
