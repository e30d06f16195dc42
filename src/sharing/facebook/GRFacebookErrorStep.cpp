/*
 * Maps a failed call's error code to its next step. Some service codes give localized alerts, and
 * others ask for a new login or for a named permission. Two platform codes give localized alerts,
 * and any other code gives a generic alert.
 */
#include "sharing/facebook/GRFacebookErrorStep.h"

#include "platform/foundation/StringsTable.h"
#include "sharing/common/GRShareStrings.h"

namespace {

GRFacebookErrorStep alert(const QString &title, const QString &message)
{
    return {GRFacebookErrorStep::Action::Alert, {}, title, message};
}

// The title has no English text of its own; the message has.
GRFacebookErrorStep keyedAlert(const char *titleKey, const char *messageKey, const char *message)
{
    return alert(foundation::localizedString(QString::fromLatin1(titleKey), QString()), shareText(messageKey, message));
}

} // namespace

GRFacebookErrorStep GRFacebookErrorStep::forError(const foundation::Error &error)
{
    switch (error.code()) {
    case 2:
        return keyedAlert("facebook_error_code_2", "facebook_error_code_2", "The service is not available at this time.");
    case 4:
        return keyedAlert("facebook_error_code_4", "facebook_error_code_4",
                          "The application has reached the maximum number of requests allowed. More requests are "
                          "allowed once the time window has completed.");
    case 100:
        return keyedAlert("facebook_error_code_100", "facebook_error_code_100", "Comment can not be empty.");
    case 102:
        // These steps carry no text; the caller shows the login or asks for the permission named
        // here.
        return {Action::ShowLogin, {}, {}, {}};
    case 250:
        return {Action::AskPermission, PublishStreamPermission, {}, {}};
    case 282:
        return {Action::AskPermission, ShareItemPermission, {}, {}};
    case 1500:
        return keyedAlert("facebook_error_code_1500", "facebook_error_code_1500", "The url you supplied is invalid.");
    case foundation::Error::TimedOut:
        return keyedAlert("-1001", "-1001", "Please try again later.");
    case foundation::Error::NotConnectedToInternet:
        // The title and the message are looked up under different keys here, unlike the other
        // alerts.
        return keyedAlert("twitter_-1009_title", "request_failed_-1009",
                          "Please make sure that you have internet connectivity and try again later.");
    default:
        // "Error" is not looked up in the strings table, and the message is the error's own
        // description.
        return alert(QStringLiteral("Error"), error.description());
    }
}
