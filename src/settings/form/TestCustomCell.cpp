/*
 * Shows a row's value as text in one small centred label. It is built with the title-less base
 * constructor, so there is no title or value label for the base layout to place.
 */
#include "settings/form/TestCustomCell.h"

#include "platform/ui/drawing/Font.h"

TestCustomCell::TestCustomCell(const QString &reuseIdentifier) : SettingsCell(reuseIdentifier)
{
    m_label = new ui::Label;
    m_label->setFont(ui::Font::systemFont(10));
    m_label->setTextAlignment(Qt::AlignCenter);
    contentView()->addSubview(m_label);
}

void TestCustomCell::setValue(const QVariant &value)
{
    // Kept without a change record: with no changes to record into, the base only keeps it.
    const GRSettingsChangesRef changes = changedsettings();
    // The changes object is detached around the base call so nothing is recorded, then restored.
    setChangedsettings({});
    SettingsCell::setValue(value);
    setChangedsettings(changes);
    m_label->setText(value.toString());
}

void TestCustomCell::layoutSubviews()
{
    SettingsCell::layoutSubviews();
    const QSizeF content = contentView()->bounds().size();
    // The label spans the content width less 10 at each side and the full height; its y stays as
    // made.
    m_label->setFrame(QRectF(10, m_label->frame().y(), content.width() - 20, content.height()));
}
