#pragma once

#include "oauth/OASignatureProviding.h"

// PLAINTEXT: the signature is the secret itself.
class OAPlaintextSignatureProvider : public OASignatureProviding {
public:
    QString name() const override { return QStringLiteral("PLAINTEXT"); }
    QString signClearText(const QString &, const QString &secret) const override { return secret; }
};
