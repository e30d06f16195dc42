#pragma once

#include "settings/form/SettingsCell.h"
#include "platform/ui/views/ImageView.h"

// The row of a Google account (its e-mail, a detail button, a green check mark on the current
// account, whose e-mail shows in the title blue) or of "Add Account" (a disclosure indicator).
class GRAccountTitleCell : public SettingsCell {
    Q_OBJECT
public:
    explicit GRAccountTitleCell(const QString &reuseIdentifier);

    bool isActive() const { return m_active; }
    void setActive(bool active);
    ui::ImageView *activeImageView() const { return m_activeImageView; }

    void setConfiguration(const QVariantMap &configuration) override;

protected:
    void layoutSubviews() override;

private:
    bool m_active = false;
    QPointer<ui::ImageView> m_activeImageView;
};
