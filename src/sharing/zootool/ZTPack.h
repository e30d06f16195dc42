#pragma once

#include "sharing/zootool/ZTDataObject.h"

// A member's pack, a named group of bookmarks.
class ZTPack : public ZTRecord<ZTPack> {
public:
    ZTPack() = default;
    explicit ZTPack(const QVariantMap &dictionary);
    QVariantMap dictionary() const override;

    QString pid; // "id"
    QString name;
    QString iconid; // "icon"
};
