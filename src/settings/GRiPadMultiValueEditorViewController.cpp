/*
 * Shows the opening cell's Titles as a checklist and writes the chosen entry of Values back to
 * that cell. Titles and Values are paired by index. The row count follows Titles, so a row beyond
 * the end of Values shows no checkmark and cannot be chosen.
 */
#include "settings/GRiPadMultiValueEditorViewController.h"

#include "platform/ui/views/Label.h"
#include "settings/form/GRSettingsLook.h"
#include "settings/form/MultiValueCell.h"

QVariantList GRiPadMultiValueEditorViewController::values() const
{
    return cell()->configuration().value(QStringLiteral("Values")).toList();
}

QStringList GRiPadMultiValueEditorViewController::titleKeys() const
{
    return cell()->configuration().value(QStringLiteral("Titles")).toStringList();
}

int GRiPadMultiValueEditorViewController::numberOfRowsInSection(ui::TableView *, int)
{
    return int(titleKeys().size());
}

ui::TableViewCell *GRiPadMultiValueEditorViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                              const ui::IndexPath &indexPath)
{
    ui::TableViewCell *row = tableView->dequeueReusableCellWithIdentifier(CellIdentifier);
    // Colours are set only when a row is made; a reused row keeps them, and only its text and
    // checkmark change.
    if (!row) {
        row = new ui::TableViewCell(ui::TableViewCellStyle::Default, CellIdentifier);
        row->setBackgroundColor(GRSettingsLook::rowBackground());
        row->textLabel()->setTextColor(GRSettingsLook::titleColor());
    }
    row->textLabel()->setText(GRSettingsLook::text(titleKeys().value(indexPath.row)));
    // The checkmark follows the cell's current value, found by its index in Values.
    const bool current = MultiValueCell::indexOfValue(values(), cell()->value()) == indexPath.row;
    row->setAccessoryType(current ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    return row;
}

void GRiPadMultiValueEditorViewController::didSelectRowAtIndexPath(ui::TableView *tableView,
                                                                   const ui::IndexPath &indexPath)
{
    const QVariant chosen = values().value(indexPath.row);
    if (!chosen.isValid())
        return;
    cell()->setValue(chosen);
    // Every visible checkmark is cleared before the chosen row is marked below, so at most one row
    // shows one.
    for (ui::TableViewCell *row : tableView->visibleCells())
        row->setAccessoryType(ui::TableViewCellAccessoryType::None);
    tableView->deselectRowAtIndexPath(indexPath, true);
    SettingsCell *opening = originalcell();
    // When the title starts with ThemeItemPrefix and the chosen value differs from the opening
    // cell's value, that cell is updated, everything is saved and the editor closes without
    // marking the row.
    if (titleKeys().value(indexPath.row).startsWith(ThemeItemPrefix) && opening
        && MultiValueCell::indexOfValue({opening->value()}, chosen) < 0) {
        opening->setValue(chosen);
        if (SettingsDelegate *hooks = settingDelegate())
            hooks->saveAll();
        dismissModalViewControllerAnimated(true);
        return;
    }
    // The row is marked only when the table returns a cell for it.
    if (ui::TableViewCell *row = tableView->cellForRowAtIndexPath(indexPath))
        row->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
}
