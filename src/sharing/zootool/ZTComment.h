#pragma once

#include "sharing/zootool/ZTDataObject.h"
#include "sharing/zootool/ZTUser.h"

#include <QDateTime>
#include <optional>

// A comment on a bookmark, with its author when the reply names one.
class ZTComment : public ZTRecord<ZTComment> {
public:
    ZTComment() = default;
    explicit ZTComment(const QVariantMap &dictionary);
    QVariantMap dictionary() const override;

    std::optional<ZTUser> user;
    QString text;
    QDateTime added;
};
