#pragma once

#include <QString>
#include <QVariantMap>

class OWHttpRequest;

// The ClientLogin sign-in exchange on the wire: the four form fields, the address, and the
// reply of "key=value" lines. The account, the sign-in form and the account screens all sign in
// through it, so they send the same request and read the reply the same way.
class GRClientLogin {
public:
    static inline const QString Path = QStringLiteral("/accounts/ClientLogin");

    // "Email", "Passwd", "service", "source"; e-mail and password percent-encoded (a "+" or "&"
    // in either must reach the service as written).
    static QVariantMap parameters(const QString &fullEmail, const QString &password);
    // The sign-in address under the reader service's configured base.
    static QString url();
    // POSTs the form on a request made by the caller (context and delegate are the caller's);
    // no idle watchdog: a sign-in may take long.
    static void start(OWHttpRequest &request, const QVariantMap &parameters);

    // The pairs of a reply: lines of key "=" value separated by "\n"; a later key replaces an
    // earlier one, a line without "=" becomes the start of the next key.
    static QVariantMap parseLoginString(const QString &reply);
};
