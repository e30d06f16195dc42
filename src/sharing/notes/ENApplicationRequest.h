#pragma once

#include "platform/foundation/Coding.h"

#include <QString>

// A request the note application's bridge hands over: it archives itself and names its kind.
class ENApplicationRequest : public foundation::Coding {
public:
    virtual QString requestIdentifier() const = 0;
};
