#pragma once

#include "platform/foundation/KeyedUnarchiver.h"

// The classes the SDK's archives may hold, by their archived names: nothing else is made when
// an archive is read back.
class TallyArchiveClasses {
public:
    TallyArchiveClasses() = delete;

    // A session with its events and impressions.
    static const foundation::KeyedUnarchiver::ClassTable &sessionClasses();
    // The records of the ad side, the image cache and the ad parser.
    static const foundation::KeyedUnarchiver::ClassTable &adClasses();
};
