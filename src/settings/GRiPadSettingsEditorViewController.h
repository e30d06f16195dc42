#pragma once

#include "mainscreen/GRiPadViewController.h"
#include "platform/ui/tables/TableView.h"
#include "settings/SettingsDelegate.h"

#include <QPointer>
#include <memory>

class SettingsCell;

// The base of the screens that edit one settings row: it works on a copy of the row (same class,
// specifier and value, recording nothing) and gives the copy's value back to the row when it
// leaves the screen, so that the row records the change in its own screen's pending changes.
class GRiPadSettingsEditorViewController : public GRiPadViewController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
    Q_OBJECT
public:
    GRiPadSettingsEditorViewController(SettingsCell *cell, SettingsDelegate *settingDelegate);
    ~GRiPadSettingsEditorViewController() override;

    SettingsCell *cell() const { return m_cell.get(); }
    SettingsCell *originalcell() const { return m_originalcell; }
    SettingsDelegate *settingDelegate() const;
    ui::TableView *setTableView() const { return m_setTableView; }

    int numberOfSectionsInTableView(ui::TableView *) override { return 1; }
    void viewWillDisappear(bool animated) override;
    bool hasStatusView() const override { return false; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    std::unique_ptr<SettingsCell> m_cell;
    QPointer<SettingsCell> m_originalcell;
    SettingsDelegate *m_settingDelegate = nullptr;
    std::weak_ptr<bool> m_settingDelegateAlive;
    QPointer<ui::TableView> m_setTableView;
};
