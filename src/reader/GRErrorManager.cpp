/*
 * Builds and shows the single alert for a failed request. showAlertWithError turns the request
 * type into a title and the error code into a message through the strings table.
 * showAlertWithTitle hands both to the installed presenter. m_isShow is set when an alert goes up
 * and cleared only by the presenter's dismissal callback, so failures reported in between are
 * dropped. Without a presenter the alert is only logged, and m_isShow stays false.
 */
#include "reader/GRErrorManager.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringsTable.h"
#include "reader/GRErrorAlertPresenter.h"

using foundation::localizedString;

GRErrorManager &GRErrorManager::sharedInstance()
{
    // A function-local static, so it is built on the first call and lives until program exit; the
    // dismissal lambda's `this` therefore stays valid.
    static GRErrorManager manager;
    return manager;
}

void GRErrorManager::showAlertWithError(const foundation::Error &error, int requestType)
{
    showAlertWithTitle(titleForRequestType(requestType), messageForError(error));
}

void GRErrorManager::showAlertWithError(const foundation::Error &error)
{
    // Type 0 matches no case in titleForRequestType, so this alert has an empty title.
    showAlertWithError(error, 0);
}

void GRErrorManager::showAlertWithTitle(const QString &title, const QString &message)
{
    QF_ASSERT(foundation::isMainThread());
    // A later failure is dropped, not queued behind the visible alert.
    if (m_isShow)
        return;
    if (!m_presenter) {
        foundation::log(QStringLiteral("Alert: %1: %2").arg(title, message));
        return;
    }
    m_isShow = true;
    // Only this callback clears the flag, so until the presenter calls it every later alert is
    // dropped.
    m_presenter->showAlert(title, message, localizedString(QStringLiteral("OK")), [this] { m_isShow = false; });
}

QString GRErrorManager::titleForRequestType(int requestType)
{
    // Several types share one title, e.g. 2 and 4 both give the subscription-list text, as do 17
    // and 18 for refreshing items.
    switch (requestType) {
    case 1:
        return localizedString(QStringLiteral("Cannot Sign into Google Reader"));
    case 2:
    case 4:
        return localizedString(QStringLiteral("Sync Subscription List Failed"));
    case 3:
        return localizedString(QStringLiteral("Sync Friend List Failed"));
    case 11:
        return localizedString(QStringLiteral("Cannot open page"), QStringLiteral("Cannot Open Page"));
    case 17:
    case 18:
        return localizedString(QStringLiteral("Refresh Items Failed"));
    case 20:
        return localizedString(QStringLiteral("Load More Items Failed"));
    case 34:
        return localizedString(QStringLiteral("subscribe_failed_title"));
    case 305:
        return localizedString(QStringLiteral("Mark Item as Read or Unread Failed"));
    case 306:
        return localizedString(QStringLiteral("Mark Item as Starred or Unstarred Failed"));
    case 307:
        return localizedString(QStringLiteral("Mark Item as Shared or Unshared Failed"));
    case 308:
        return localizedString(QStringLiteral("Send Note Failed"));
    default:
        return {};
    }
}

QString GRErrorManager::messageForError(const foundation::Error &error)
{
    // A code of 404, for example, is looked up under the key "404".
    const QString key = QString::number(error.code());
    const QString message = localizedString(key);
    // A missing entry is recognised by the lookup answering the key unchanged; "404" coming back
    // as "404" falls through to the general failure text.
    if (message != key)
        return message;
    return localizedString(QStringLiteral("operation_failed"),
                           QStringLiteral("Sorry, Your operation could not be made, an unknown connection error occured."));
}
