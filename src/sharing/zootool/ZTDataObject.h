#pragma once

#include <QString>
#include <QVariantMap>

// A record of the Zootool API: made from one JSON object and turned back into one with the same
// keys. `tag` is the caller's own number; a copy, made through the dictionary, starts at 0.
class ZTDataObject {
public:
    virtual ~ZTDataObject() = default;

    virtual QVariantMap dictionary() const = 0;
    // The dictionary as compact JSON.
    QString description() const;

    int tag = 0;

protected:
    ZTDataObject() = default;
    ZTDataObject(const ZTDataObject &) = default;
    ZTDataObject &operator=(const ZTDataObject &) = default;
};

// Gives each record a copy made from its own dictionary.
template <typename Record>
class ZTRecord : public ZTDataObject {
public:
    Record copy() const { return Record(dictionary()); }
};
