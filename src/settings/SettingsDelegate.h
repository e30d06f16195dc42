#pragma once

#include "platform/ui/tables/IndexPath.h"

#include <QVariantMap>
#include <memory>

class SettingsCell;

// What a settings screen hears from its data source, its editors and the account form. Held
// weakly; every message does nothing unless the screen answers it.
class SettingsDelegate {
public:
    SettingsDelegate() : m_alive(std::make_shared<bool>(true)) {}
    SettingsDelegate(const SettingsDelegate &) : SettingsDelegate() {}
    SettingsDelegate &operator=(const SettingsDelegate &) { return *this; }
    virtual ~SettingsDelegate() = default;

    // The account form deleted the account of that row.
    virtual void removeItemAtIndexPath(const ui::IndexPath &) {}
    // The account form verified a new account; the item is its row.
    virtual void insertItemAtIndexPath(const QVariantMap & /*item*/, const ui::IndexPath &) {}
    // Each time the data source hands a row's cell to the table.
    virtual void cellWillAppearAtIndexPath(SettingsCell *, const ui::IndexPath &) {}
    virtual void customCellAccessoryButtonTappedAtIndexPath(const ui::IndexPath &) {}
    virtual void customCellWasSelectedAtIndexPath(const ui::IndexPath &) {}
    // A choice that closes the settings sheet: save what is pending now.
    virtual void saveAll() {}
    // A row of the settings cell family was made.
    virtual void cellDidInit(SettingsCell *) {}

    std::weak_ptr<bool> aliveToken() const { return m_alive; }

private:
    std::shared_ptr<bool> m_alive;
};
