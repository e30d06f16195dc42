#pragma once

#include "platform/foundation/Error.h"

#include <QString>

// Hears the end of one shortening: the short address, or why there is none.
class GRURLShortingProtocol {
public:
    virtual ~GRURLShortingProtocol() = default;
    virtual void successedShortURLFromTo(const QString &longURL, const QString &shortURL) = 0;
    virtual void failedShortURLFromError(const QString &longURL, const foundation::Error &error) = 0;
};
