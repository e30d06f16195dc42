/*
 * Shows the two theme styles as one-row sections over the theme background and lets the user
 * switch between them. configureCell records in m_selectPath the row that matches the configured
 * style, and willSelectRowAtIndexPath uses it to ignore a tap on that style. A tap on the other
 * style stores it in the configuration, then didSelectRowAtIndexPath reloads the theme and
 * dismisses the sheet.
 */
#include "settings/theme/GRiPadThemeViewController.h"

#include "appearance/pickers/GRiPadThemeTableCell.h"
#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "platform/foundation/StringsTable.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/ImageView.h"

GRiPadThemeViewController::GRiPadThemeViewController()
{
    // Named as the settings row that opens it.
    setTitle(foundation::localizedString(QStringLiteral("plist_root_title_theme")));
}

void GRiPadThemeViewController::viewDidLoad()
{
    GRiPadViewController::viewDidLoad();
    ui::View *root = view();
    const QRectF bounds = root->bounds();
    // The backdrop comes from the theme manager, so it follows the style in force when the view
    // loads.
    auto *background = new ui::ImageView(GRThemeManager::sharedInstance().setThemeBGImage());
    background->setFrame(QRectF(QPointF(), bounds.size()));
    // It covers the view as the sheet sizes it.
    background->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    root->addSubview(background);

    // The table starts kTableTop down and fills the rest: in a view 600 high it is 530 high.
    m_tableView = new ui::TableView(QRectF(0, kTableTop, bounds.width(), bounds.height() - kTableTop));
    m_tableView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    root->addSubview(m_tableView);
}

ui::TableViewCell *GRiPadThemeViewController::cellForRowAtIndexPath(ui::TableView *tableView,
                                                                     const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(CellIdentifier);
    if (!cell) {
        cell = new GRiPadThemeTableCell(ui::TableViewCellStyle::Default, CellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->setBackgroundColor(Qt::transparent);
    }
    // Runs on every request, so a reused cell gets the theme of its own section.
    configureCell(cell, indexPath);
    return cell;
}

void GRiPadThemeViewController::configureCell(ui::TableViewCell *cell, const ui::IndexPath &indexPath)
{
    // Only sections 0 and 1 exist, and the section number is passed as the theme style value.
    if (indexPath.section != 0 && indexPath.section != 1)
        return;
    static_cast<GRiPadThemeTableCell *>(cell)->setTheme(indexPath.section);
    // m_selectPath is set only here, so until the row of the style in force has been configured it
    // holds a default path.
    if (indexPath.section == GRConfiguration::sharedInstance()->themeStyle())
        m_selectPath = indexPath;
}

ui::View *GRiPadThemeViewController::viewForFooterInSection(ui::TableView *, int section)
{
    // Sections outside 0 and 1 get no footer, which also keeps the index inside m_footers.
    if (section < 0 || section > 1)
        return nullptr;
    // Kept: the table takes the views as children but does not make them anew.
    if (!m_footers[section]) {
        m_footers[section] = new ui::View;
        m_footers[section]->setBackgroundColor(Qt::transparent);
    }
    return m_footers[section];
}

ui::IndexPath GRiPadThemeViewController::willSelectRowAtIndexPath(ui::TableView *tableView,
                                                                  const ui::IndexPath &indexPath)
{
    // An empty path refuses the selection, so tapping the style already in force does nothing.
    if (m_selectPath.section == indexPath.section)
        return {};
    if (indexPath.section == 0 || indexPath.section == 1) {
        GRConfiguration *configuration = GRConfiguration::sharedInstance();
        // synchronize writes the choice out at once.
        configuration->setThemeStyle(indexPath.section);
        configuration->synchronize();
        // The row that was in force is asked to redraw so its look can follow the new style.
        if (ui::TableViewCell *current = tableView->cellForRowAtIndexPath(m_selectPath))
            current->setNeedsDisplay();
    }
    return indexPath;
}

void GRiPadThemeViewController::didSelectRowAtIndexPath(ui::TableView *, const ui::IndexPath &)
{
    // Runs after willSelectRowAtIndexPath stored the new style, so the reload picks it up.
    GRThemeManager::sharedInstance().reloadThemeConfig();
    // The chooser lies in the settings sheet's navigation: the sheet is what closes.
    ui::ViewController *sheet = this;
    if (ui::NavigationController *navigation = navigationController())
        sheet = navigation;
    sheet->dismissModalViewControllerAnimated(true);
}
