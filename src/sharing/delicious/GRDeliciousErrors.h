#pragma once

#include <QString>

// The texts of Delicious failures, shared by the Delicious client and the Yahoo OAuth client.
namespace GRDeliciousErrors {
// "Delicious Error", the title of every Delicious alert.
QString title();
// The message for an HTTP status or a transport error code.
QString descriptionForErrorStatusCode(int code);
} // namespace GRDeliciousErrors
