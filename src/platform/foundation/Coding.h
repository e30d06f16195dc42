#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>

namespace foundation {

class KeyedArchiver;

// An object that writes itself into a keyed archive, key by key. Reading back is done by a
// factory the caller of the unarchiver names for the class (see KeyedUnarchiver).
class Coding {
public:
    virtual ~Coding() = default;
    // The class name stored in the archive.
    virtual QString archivedClassName() const = 0;
    virtual void encodeWithCoder(KeyedArchiver &coder) const = 0;
};

using CodingPtr = std::shared_ptr<Coding>;

} // namespace foundation

Q_DECLARE_METATYPE(foundation::CodingPtr)

namespace foundation {

// Archivable objects travel inside values as a CodingPtr.
template <typename T>
QVariant codingValue(std::shared_ptr<T> object)
{
    return QVariant::fromValue(CodingPtr(std::move(object)));
}

// The object inside a value, when it is one of class T; else nullptr.
template <typename T>
std::shared_ptr<T> codingObject(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<CodingPtr>())
        return nullptr;
    return std::dynamic_pointer_cast<T>(value.value<CodingPtr>());
}

} // namespace foundation
