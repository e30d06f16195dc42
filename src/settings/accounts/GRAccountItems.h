#pragma once

#include "settings/GRSettingItemsContainer.h"

// The rows of the Google accounts group: one per stored account, in the stored order (its entry's
// "AccountEmail" and "AccountPassword"), then "Add Account" (the only row with a "Title"). Every row
// is drawn by a GRAccountTitleCell.
class GRAccountItems : public GRSettingItemsContainer {
public:
    GRAccountItems();
    QList<QVariantMap> items() const override { return m_items; }

private:
    QList<QVariantMap> m_items;
};
