/*
 * Edits one settings row on a copy of it and gives the copy's value back to the row when the
 * screen goes away. The constructor builds the copy from the row's specifier, and loadView titles
 * the screen from it. viewDidLoad puts a grouped table on the view, with this controller answering
 * that table's questions. viewWillDisappear writes the copy's value into the row, and the
 * destructor unhooks the table. The settings delegate is used only while its alive token lasts.
 */
#include "settings/GRiPadSettingsEditorViewController.h"

#include "settings/form/GRSettingsLook.h"
#include "settings/form/SettingsCell.h"

GRiPadSettingsEditorViewController::GRiPadSettingsEditorViewController(SettingsCell *cell,
                                                                       SettingsDelegate *settingDelegate)
    : m_originalcell(cell)
    , m_settingDelegate(settingDelegate)
    , m_settingDelegateAlive(settingDelegate ? settingDelegate->aliveToken() : std::weak_ptr<bool>())
{
    // The copy is flattened: no indentation and no accessory mark, whatever the row looked like.
    m_cell.reset(SettingsCell::cellFromConfiguration(cell->configuration(), QString()));
    m_cell->setIndentationLevel(0);
    m_cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    m_cell->setConfiguration(cell->configuration());
    // A row without a value has nothing to copy; its copy starts without one too.
    if (cell->value().isValid())
        m_cell->setValue(cell->value());
    // The delegate sees the copy just as it sees every cell the metadata source builds, so its
    // customisations reach the editor too.
    if (SettingsDelegate *hooks = this->settingDelegate())
        hooks->cellDidInit(m_cell.get());
}

GRiPadSettingsEditorViewController::~GRiPadSettingsEditorViewController()
{
    // The table is held by QPointer, so this is null once the table is gone. Unhooking stops a
    // living table from calling back into this destroyed controller.
    if (m_setTableView) {
        m_setTableView->setDelegate(nullptr);
        m_setTableView->setDataSource(nullptr);
    }
}

SettingsDelegate *GRiPadSettingsEditorViewController::settingDelegate() const
{
    // A null delegate gives an empty, expired token, so both a missing and a destroyed delegate
    // come back as null.
    return m_settingDelegateAlive.expired() ? nullptr : m_settingDelegate;
}

void GRiPadSettingsEditorViewController::loadView()
{
    GRiPadViewController::loadView();
    setTitle(GRSettingsLook::text(m_cell->configuration(), QStringLiteral("Title")));
}

void GRiPadSettingsEditorViewController::viewDidLoad()
{
    GRiPadViewController::viewDidLoad();
    m_setTableView = new ui::TableView(view()->bounds(), ui::TableViewStyle::Grouped);
    m_setTableView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_setTableView->setDelegate(this);
    m_setTableView->setDataSource(this);
    m_setTableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_setTableView->setBackgroundView(GRSettingsLook::backdrop());
    view()->addSubview(m_setTableView);
}

void GRiPadSettingsEditorViewController::viewWillDisappear(bool animated)
{
    GRiPadViewController::viewWillDisappear(animated);
    // The row is held by QPointer and may be gone. An invalid copy value leaves the row's value as
    // it was. The row's setValue is what records the change in the pending changes it was given.
    if (m_originalcell && m_cell->value().isValid()) {
        m_originalcell->setValue(m_cell->value());
        m_originalcell->setNeedsDisplay();
    }
}
