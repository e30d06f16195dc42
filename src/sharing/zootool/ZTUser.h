/*
 * Holds a member record read from the service; URLs are empty when absent or malformed, and counts
 * are empty unless their values parse as finite numbers.
 */
#pragma once

#include "sharing/zootool/ZTDataObject.h"

#include <QDateTime>
#include <QUrl>
#include <optional>

// A Zootool member.
class ZTUser : public ZTRecord<ZTUser> {
public:
    ZTUser() = default;
    explicit ZTUser(const QVariantMap &dictionary);
    QVariantMap dictionary() const override;

    QString username;
    QString email;
    QString location;
    QString bio;
    QUrl website;
    QUrl avatar;
    QUrl profile;
    QUrl tinyurl;
    QVariant elsewhere; // as sent
    QDateTime added;
    QString name;
    std::optional<double> entries;
    std::optional<double> following;
    std::optional<double> followers;
};
