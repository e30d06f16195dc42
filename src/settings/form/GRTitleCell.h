#pragma once

#include "settings/form/SettingsCell.h"

// An action row: a centred title that names what the row does. The title comes from the
// specifier's "UseFor": "DeleteImage" deletes the cached pictures, and a sharing service's account
// row is titled by its registered account (GRSettingsServiceAccount); any other shows the
// specifier's "Title".
class GRTitleCell : public SettingsCell {
    Q_OBJECT
public:
    static inline const QString DeleteImage = QStringLiteral("DeleteImage");

    explicit GRTitleCell(const QString &reuseIdentifier);

    void setConfiguration(const QVariantMap &configuration) override;
    void resetTitleLabel() override;

protected:
    void layoutSubviews() override;
    bool takesSelection() const override { return true; }
    void updateTextColors() override;
};
