#pragma once

#include "platform/ui/tables/TableView.h"
#include "settings/GRSettingsSection.h"
#include "settings/SettingsDelegate.h"
#include "settings/form/GRSettingsChanges.h"

#include <QList>
#include <QPointer>

class GRConfiguration;
class SettingsCell;

namespace ui {
class ViewController;
}

// The data source and delegate of one settings screen's table. It turns a settings file into
// sections of rows, gives each row its value (pending, stored, or the file's default), runs the
// action of a selected row (a child pane, the multiple-value editor, the theme chooser, the
// full-text pane, deleting the cached pictures, a sharing service's account) and keeps the
// screen's pending changes, which it writes into the settings store when the screen saves.
class GRiPadSettingsMetadataSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr qreal kHeaderHeight = 30;

    GRiPadSettingsMetadataSource(const QString &configFile, GRConfiguration *settings);
    ~GRiPadSettingsMetadataSource() override;
    GRiPadSettingsMetadataSource(const GRiPadSettingsMetadataSource &) = delete;
    GRiPadSettingsMetadataSource &operator=(const GRiPadSettingsMetadataSource &) = delete;

    // Builds the sections and the title anew from the file (the settings store may change too).
    void configurationFromPList(const QString &configFile, GRConfiguration *settings);

    QString title() const { return m_title; }
    const QList<GRSettingsSection> &sections() const { return m_sections; }
    GRSettingsChangesRef changedsettings() const { return m_changedsettings; }
    GRConfiguration *settings() const { return m_settings; }
    ui::ViewController *viewcontroller() const { return m_viewcontroller; }
    void setViewcontroller(ui::ViewController *controller) { m_viewcontroller = controller; }
    SettingsDelegate *delegate() const;
    void setDelegate(SettingsDelegate *delegate);
    ui::IndexPath selectIndexPath() const { return m_selectIndexPath; }

    // The row's specifier: its own, or the template of a list section.
    QVariantMap configurationAtIndexPath(const ui::IndexPath &indexPath) const;
    // Drops the row's specifier from its ordinary section; the screen deletes the row.
    void removeItemAtIndexPath(const ui::IndexPath &indexPath);
    // What a selected row does.
    void showEditorForCell(SettingsCell *cell, const ui::IndexPath &indexPath);
    // Writes the pending changes into the store, synchronises it and lets the screens that follow
    // the changed settings know; nothing at all when nothing is pending.
    void save();

    int numberOfSectionsInTableView(ui::TableView *tableView) override;
    int numberOfRowsInSection(ui::TableView *tableView, int section) override;
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    qreal heightForHeaderInSection(ui::TableView *, int) override { return kHeaderHeight; }
    qreal heightForFooterInSection(ui::TableView *, int) override { return 0; }
    ui::View *viewForHeaderInSection(ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(ui::TableView *tableView, const ui::IndexPath &indexPath) override;

private:
    // The value a row starts with, or an invalid value for none.
    QVariant valueForRow(const GRSettingsSection &section, const QVariantMap &specifier, int row);
    void pushViewController(ui::ViewController *controller);
    void openChildPane(const QVariantMap &specifier);
    void runAction(SettingsCell *cell, const ui::IndexPath &indexPath);
    bool isCustomRow(const ui::IndexPath &indexPath) const;
    void dropHeaderViews();

    QList<GRSettingsSection> m_sections;
    QString m_title;
    GRSettingsChangesRef m_changedsettings;
    GRConfiguration *m_settings = nullptr;
    QPointer<ui::ViewController> m_viewcontroller;
    // The table that asked last.
    QPointer<ui::TableView> m_tableView;
    SettingsDelegate *m_delegate = nullptr;
    std::weak_ptr<bool> m_delegateAlive;
    ui::IndexPath m_selectIndexPath;
    QList<QPointer<ui::View>> m_headerViews;
};
