/*
 * Sends a request to the note application by way of the general pasteboard. The request is
 * archived, wrapped in a message with the data version, identifier, optional callback and caller
 * details, and written under the bridge's pasteboard type. The application is then opened at the
 * bridge address, which names that pasteboard. The error returned tells only whether the request
 * could be handed over.
 */
#include "sharing/notes/ENApplicationBridge.h"

#include "net/Endpoints.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/system/Pasteboard.h"
#include "platform/system/UrlOpener.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/notes/ENApplicationRequest.h"

bool ENApplicationBridge::isEvernoteInstalled() const
{
    // Counts as installed when some program can open the bridge address.
    return sys::UrlOpener::canOpenURL(QUrl(BaseURL));
}

QUrl ENApplicationBridge::evernoteDownloadURL() const
{
    return QUrl(Endpoints::sharedInstance().baseURL(GRShareEndpoints::NoteApplicationStore));
}

QByteArray ENApplicationBridge::bridgeMessage(const std::shared_ptr<ENApplicationRequest> &request,
                                              const QUrl &callbackURL)
{
    const foundation::Bundle &bundle = foundation::Bundle::mainBundle();
    // The request is archived on its own, and that archive is nested as data inside the message's
    // archive.
    QVariantMap message{
        {QStringLiteral("$dataVersion$"), QVariant::fromValue(DataVersion)},
        {QStringLiteral("$requestIdentifier$"), request->requestIdentifier()},
        {QStringLiteral("$requestData$"),
         foundation::KeyedArchiver::archivedDataWithRootObject(foundation::codingValue(request))},
    };
    // Optional entries are left out: the callback when it is empty, and the caller's identifier
    // and name when the bundle lacks them.
    if (!callbackURL.isEmpty())
        message.insert(QStringLiteral("$callbackURL$"), callbackURL);
    const QVariant identifier = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleIdentifier"));
    if (!identifier.isNull())
        message.insert(QStringLiteral("$callerAppIdentifier$"), identifier);
    const QVariant name = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleName"));
    if (!name.isNull())
        message.insert(QStringLiteral("$callerAppName$"), name);
    return foundation::KeyedArchiver::archivedDataWithRootObject(message);
}

foundation::Error ENApplicationBridge::performRequest(const std::shared_ptr<ENApplicationRequest> &request,
                                                     const QUrl &callbackURL)
{
    // A request without an identifier is refused before installation is checked. Both errors use
    // code 0, and the domain names the cause.
    if (!request || request->requestIdentifier().isNull())
        return foundation::Error(InvalidRequestTypeError, 0);
    if (!isEvernoteInstalled())
        return foundation::Error(NotInstalledError, 0);
    sys::Pasteboard &pasteboard = sys::Pasteboard::generalPasteboard();
    // The message is written to the pasteboard before the application is opened, so it is already
    // there when the application looks.
    pasteboard.setDataForPasteboardType(bridgeMessage(request, callbackURL), PasteboardType);
    sys::UrlOpener::openURL(QUrl(BaseURL + QStringLiteral("/pasteboardName:%1").arg(pasteboard.name())));
    return {};
}
