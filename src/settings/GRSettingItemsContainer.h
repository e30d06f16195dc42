#pragma once

#include "platform/foundation/ClassRegistry.h"

#include <QList>
#include <QVariantMap>

// Gives the rows of a settings group that names it by its "Class": one specifier per row, made
// each time the settings file is read.
class GRSettingItemsContainer {
public:
    virtual ~GRSettingItemsContainer() = default;
    virtual QList<QVariantMap> items() const = 0;
};

using GRSettingItemsContainerRegistry = foundation::ClassRegistry<GRSettingItemsContainer>;
