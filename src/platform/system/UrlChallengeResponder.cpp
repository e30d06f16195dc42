/*
 * Fills a reply's authenticator from the shared credential storage, at most once per reply. A
 * dynamic property on the reply records that it has been answered, and the authentication method
 * is taken from the WWW-Authenticate header.
 */
#include "platform/system/UrlChallengeResponder.h"

#include "platform/system/UrlCredentialStorage.h"

#include <QAuthenticator>
#include <QNetworkReply>

namespace sys {

namespace {

const char *const kAnsweredProperty = "sys.challengeAnswered";

UrlProtectionSpace::AuthenticationMethod methodOf(const QNetworkReply *reply)
{
    // A challenge whose text does not start with "basic", including an empty one, is treated as
    // digest.
    const QByteArray challenge = reply->rawHeader("WWW-Authenticate").trimmed().toLower();
    return challenge.startsWith("basic") ? UrlProtectionSpace::AuthenticationMethod::HttpBasic
                                         : UrlProtectionSpace::AuthenticationMethod::HttpDigest;
}

} // namespace

void UrlChallengeResponder::answer(QNetworkReply *reply, QAuthenticator *authenticator)
{
    if (reply->property(kAnsweredProperty).toBool())
        return;
    // The mark is set before the lookup, so a repeated challenge on this reply returns early and
    // leaves the authenticator untouched.
    reply->setProperty(kAnsweredProperty, true);
    const std::optional<UrlCredential> credential =
        UrlCredentialStorage::sharedCredentialStorage().credentialForChallenge(reply->url(), authenticator->realm(),
                                                                               methodOf(reply));
    // With no stored credential the authenticator is left unset.
    if (!credential)
        return;
    authenticator->setUser(credential->user);
    authenticator->setPassword(credential->password);
}

} // namespace sys
