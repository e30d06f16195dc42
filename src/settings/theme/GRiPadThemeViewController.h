#pragma once

#include "mainscreen/GRiPadViewController.h"
#include "platform/ui/tables/TableView.h"

#include <QPointer>

namespace ui {
class ImageView;
}

// The theme chooser pushed inside the settings sheet: one row per theme style (section 0 the
// default, section 1 the black one), the style in force checked. Choosing the other style writes
// it into the configuration, reloads the theme and closes the settings sheet; the row in force
// does nothing.
class GRiPadThemeViewController : public GRiPadViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
    Q_OBJECT
public:
    static inline const QString CellIdentifier = QStringLiteral("Cell");
    static constexpr qreal kTableTop = 70;
    static constexpr qreal kRowHeight = 96;
    static constexpr qreal kFooterHeight = 44;

    GRiPadThemeViewController();

    // The row of the style in force, found while the rows are configured.
    ui::IndexPath selectPath() const { return m_selectPath; }
    ui::TableView *tableView() const { return m_tableView; }

    void configureCell(ui::TableViewCell *cell, const ui::IndexPath &indexPath);

    int numberOfSectionsInTableView(ui::TableView *) override { return 2; }
    int numberOfRowsInSection(ui::TableView *, int) override { return 1; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return kRowHeight; }
    qreal heightForFooterInSection(ui::TableView *, int) override { return kFooterHeight; }
    ui::View *viewForFooterInSection(ui::TableView *tableView, int section) override;
    ui::IndexPath willSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;

private:
    ui::IndexPath m_selectPath;
    QPointer<ui::TableView> m_tableView;
    QPointer<ui::View> m_footers[2];
};
