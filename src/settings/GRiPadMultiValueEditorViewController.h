#pragma once

#include "settings/GRiPadSettingsEditorViewController.h"

// The editor of a multiple-value row: the titles of its specifier, the current value checked.
// Choosing another title checks it; leaving the editor gives the row the checked value. A theme
// item ("plist_root_title_theme_item…") that differs from the row's value is taken at once: the
// settings are saved and the settings sheet closes.
class GRiPadMultiValueEditorViewController : public GRiPadSettingsEditorViewController {
    Q_OBJECT
public:
    static inline const QString CellIdentifier = QStringLiteral("MultiViewCell");
    static inline const QString ThemeItemPrefix = QStringLiteral("plist_root_title_theme_item");

    using GRiPadSettingsEditorViewController::GRiPadSettingsEditorViewController;

    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    QVariantList values() const;
    QStringList titleKeys() const;
};
