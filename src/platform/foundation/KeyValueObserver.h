#pragma once

#include "platform/foundation/KeyValueChange.h"

#include <QString>

namespace foundation {

class Observable;

// Receives every key-value change it registered for through one entry point, which tells the
// keys apart by `keyPath` (and `context`).
class KeyValueObserver {
public:
    virtual ~KeyValueObserver() = default;
    virtual void observeValueForKeyPath(const QString &keyPath, Observable *object, const KeyValueChange &change,
                                        void *context) = 0;
};

} // namespace foundation
