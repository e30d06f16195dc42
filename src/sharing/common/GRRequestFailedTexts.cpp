/*
 * Maps three network error codes to text looked up by shareText, each under its own key with an
 * English default; -1009 and -1004 share the same English message.
 */
#include "sharing/common/GRRequestFailedTexts.h"

#include "sharing/common/GRShareStrings.h"

std::optional<QString> requestFailedDescription(int code)
{
    switch (code) {
    case -1009:
        return shareText("request_failed_-1009", "Please make sure that you have internet connectivity and try again later.");
    case -1004:
        return shareText("request_failed_-1004", "Please make sure that you have internet connectivity and try again later.");
    case -1001:
        return shareText("request_failed_-1001", "Timed out! Please try again later.");
    default:
        return std::nullopt;
    }
}
