/*
 * Holds a tag record: text fields stay null when their key is absent, and counts are empty unless
 * they parse as finite numbers.
 */
#pragma once

#include "sharing/zootool/ZTDataObject.h"

#include <optional>

// One of a member's tags.
class ZTTag : public ZTRecord<ZTTag> {
public:
    ZTTag() = default;
    explicit ZTTag(const QVariantMap &dictionary);
    QVariantMap dictionary() const override;

    QString tid;  // "id"
    QString name; // "tag"
    std::optional<double> recent;
    std::optional<double> fav;
    std::optional<double> suggestion;
};
