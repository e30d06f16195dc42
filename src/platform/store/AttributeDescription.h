#pragma once

#include <QString>

namespace store {

// How an attribute's value is kept in memory (QVariant) and in its column.
enum class AttributeType {
    String,        // QString, TEXT
    Integer,       // qint64, INTEGER
    Boolean,       // bool, INTEGER 0/1
    Double,        // double, REAL
    Decimal,       // qint64 when whole, else double; NUMERIC so it sorts as a number
    Date,          // QDateTime, INTEGER milliseconds since 1970 UTC
    Binary,        // QByteArray, BLOB
    Transformable, // any QVariant, archived to a BLOB by a named ValueTransformer
};

struct AttributeDescription {
    AttributeDescription() = default;
    AttributeDescription(QString attributeName, AttributeType attributeType, QString transformer = {},
                         bool isIndexed = false)
        : name(std::move(attributeName)), type(attributeType), transformerName(std::move(transformer)),
          indexed(isIndexed)
    {
    }

    QString name;
    AttributeType type = AttributeType::String;
    // Transformable only: registered transformer name; empty means the default archiver.
    QString transformerName;
    // Lookups by this attribute get an index in the store.
    bool indexed = false;
};

} // namespace store
