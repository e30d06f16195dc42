#pragma once

#include "oauth/OAConsumer.h"
#include "oauth/OARequestParameter.h"
#include "oauth/OASignatureProviding.h"
#include "oauth/OAToken.h"
#include "platform/system/UrlRequest.h"

#include <memory>
#include <optional>

// A request that signs itself with OAuth 1.0a: prepare() computes the signature over the method,
// the URL and the parameters and sets the "Authorization" header. Set the method and the
// parameters or body first. Nonce and timestamp are fixed at creation.
class OAMutableURLRequest : public sys::UrlRequest {
public:
    // A nil token becomes an empty one, a nil provider HMAC-SHA1; a fresh nonce and timestamp.
    OAMutableURLRequest(const QUrl &url, OAConsumer consumer, std::optional<OAToken> token = std::nullopt,
                        QString realm = QString(),
                        std::shared_ptr<const OASignatureProviding> signatureProvider = nullptr);
    OAMutableURLRequest(const QUrl &url, OAConsumer consumer, std::optional<OAToken> token, QString realm,
                        std::shared_ptr<const OASignatureProviding> signatureProvider, QString nonce,
                        QString timestamp);

    void prepare();

    const OAConsumer &consumer() const { return m_consumer; }
    const OAToken &token() const { return m_token; }
    const QString &realm() const { return m_realm; }
    const QString &signature() const { return m_signature; }
    const QString &nonce() const { return m_nonce; }
    const QString &timestamp() const { return m_timestamp; }
    const OASignatureProviding &signatureProvider() const { return *m_signatureProvider; }

    // The text the signature covers; never written to the log.
    QString signatureBaseString();

private:
    static QString generateTimestamp();
    static QString generateNonce();
    bool hasTokenKey() const { return !m_token.key().isEmpty(); }
    bool hasPin() const { return !m_token.pin().isEmpty(); }

    OAConsumer m_consumer;
    OAToken m_token;
    QString m_realm;
    std::shared_ptr<const OASignatureProviding> m_signatureProvider;
    QString m_signature;
    QString m_nonce;
    QString m_timestamp;
};
