/*
 * Maps Delicious failure codes to localised alert texts, each key with its English default. 401
 * and 403 share one text. Codes outside the table go first to the shared request-failure texts,
 * then to a generic message.
 */
#include "sharing/delicious/GRDeliciousErrors.h"

#include "sharing/common/GRRequestFailedTexts.h"
#include "sharing/common/GRShareStrings.h"

namespace GRDeliciousErrors {

QString title()
{
    return shareText("delicious_error", "Delicious Error");
}

QString descriptionForErrorStatusCode(int code)
{
    switch (code) {
    case 400:
        return shareText("delicious_400_error", "Request failed. Please try again later.");
    case 401:
    case 403:
        return shareText("delicious_403_error", "Could not verify your delicious\nusername and password.");
    case 500:
        return shareText("delicious_500_error", "The delicious service encountered an error. Please try again later.");
    case -999:
        return shareText("request_failed_-999", "The loading operation could not be completed.");
    default:
        // The generic text is looked up on every call, even when requestFailedDescription supplies
        // one.
        return requestFailedDescription(code).value_or(
            shareText("delicious_default_error", "Unknown delicious request error, please try again later."));
    }
}

} // namespace GRDeliciousErrors
