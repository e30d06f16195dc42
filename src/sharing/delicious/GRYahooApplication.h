#pragma once

#include <QString>

// The Yahoo application through which a Yahoo ID saves Delicious bookmarks.
namespace GRYahooApplication {
inline const QString ConsumerKey = QStringLiteral(
    "dj0yJmk9Ty1LlnkmkQRfTWjZTsU7Xa-D3UOhbHk9FV2CRtF8fRWq1NkRu9teIPxQ5c7nuv-VetgpQMZj02F3srJVr7mfKFYjPjuEmQMYiEGq");
inline const QString ConsumerSecret = QStringLiteral("77248a7c69c2fba85da7b11eaee212adcfdc799b");
// The realm the signed Delicious calls name in their Authorization header.
inline const QString Realm = QStringLiteral("yahooapis.com");
} // namespace GRYahooApplication
