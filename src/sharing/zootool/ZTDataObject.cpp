/*
 * Serialises the record's dictionary as compact JSON text, decoded as UTF-8.
 */
#include "sharing/zootool/ZTDataObject.h"

#include <QJsonDocument>
#include <QJsonObject>

QString ZTDataObject::description() const
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(dictionary())).toJson(QJsonDocument::Compact));
}
