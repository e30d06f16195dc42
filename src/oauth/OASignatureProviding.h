#pragma once

#include <QString>

// A signature method: its "oauth_signature_method" name and how it signs a text with a secret.
class OASignatureProviding {
public:
    virtual ~OASignatureProviding() = default;
    virtual QString name() const = 0;
    virtual QString signClearText(const QString &text, const QString &secret) const = 0;
};
