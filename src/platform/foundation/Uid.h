#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace foundation {

// A reference to an entry of a keyed archive's object table.
struct Uid {
    quint64 value = 0;

    friend bool operator==(Uid a, Uid b) { return a.value == b.value; }
    friend bool operator!=(Uid a, Uid b) { return a.value != b.value; }
};

} // namespace foundation

Q_DECLARE_METATYPE(foundation::Uid)
