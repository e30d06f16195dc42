#pragma once

#include "sharing/zootool/ZTDataObject.h"

#include <QDateTime>
#include <QUrl>
#include <optional>

// A bookmark saved on Zootool.
class ZTItem : public ZTRecord<ZTItem> {
public:
    ZTItem() = default;
    explicit ZTItem(const QVariantMap &dictionary);
    QVariantMap dictionary() const override;

    QString uid;
    QString title;
    QString type;
    QUrl url;
    std::optional<double> views;
    std::optional<double> likes;
    std::optional<double> comments;
    QUrl permalink;
    QUrl tinyurl;
    QUrl thumbnail;
    QUrl image;
    QUrl referer;
    QString desc;  // "description"
    QVariant tags; // the list of tag texts, as sent
    QDateTime added;
    std::optional<double> inthezoo;
    std::optional<double> isPublic; // "public": 1 public, 0 private
};
