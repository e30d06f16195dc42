#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

// One picture named by an item's summary: its address as written, the link around it, and
// the downloaded file in the account's picture folder (null until downloaded or once lost).
// Records are shared: the same record sits in an item's saved and found pictures.
class GRPicture {
public:
    static std::shared_ptr<GRPicture> picture() { return std::make_shared<GRPicture>(); }

    QString href;
    QString src;
    QString file;

    // The stored form {"href", "src", "file"} (missing values left out).
    QVariantMap toMap() const;
    static std::shared_ptr<GRPicture> fromMap(const QVariantMap &map);
    QString description() const;
    // The name the downloaded picture is stored under for an item: the MD5 of the item's id and
    // the source, then the source's extension when it is a short alphanumeric one, else ".png".
    // The extension comes from the last path component only, so no address can reach another
    // folder or make an odd file name.
    QString fileNameForItemId(const QString &itemId) const;
};

using GRPictureRef = std::shared_ptr<GRPicture>;
