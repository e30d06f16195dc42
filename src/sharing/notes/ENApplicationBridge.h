#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QUrl>
#include <memory>

class ENApplicationRequest;

// Hands requests to the note application: the request's archive goes on the general pasteboard
// inside the bridge message, and the application is opened at its bridge address naming the
// pasteboard. Nothing comes back. The application counts as installed when some program takes
// its bridge address's scheme.
class ENApplicationBridge {
public:
    static inline const QString PasteboardType = QStringLiteral("$EvernoteApplicationBridgeData$");
    static inline const QString BaseURL = QStringLiteral("en://bridge");
    static constexpr quint64 DataVersion = 0x10000;
    static inline const QString InvalidRequestTypeError = QStringLiteral("EN_ApplicationBridge_InvalidRequestType");
    static inline const QString NotInstalledError = QStringLiteral("EN_ApplicationBridge_EvernoteNotInstalled");

    bool isEvernoteInstalled() const;
    // Where the note application is downloaded.
    QUrl evernoteDownloadURL() const;

    // A null error once handed over; else an error whose domain names what was wrong.
    foundation::Error performRequest(const std::shared_ptr<ENApplicationRequest> &request,
                                     const QUrl &callbackURL = {});

    // The message the pasteboard receives for the request.
    static QByteArray bridgeMessage(const std::shared_ptr<ENApplicationRequest> &request, const QUrl &callbackURL);
};
