/*
 * Builds, sends and reads the ClientLogin sign-in exchange shared by every sign-in path.
 */
#include "reader/sync/GRClientLogin.h"

#include "core/GRUtility.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"

QVariantMap GRClientLogin::parameters(const QString &fullEmail, const QString &password)
{
    return {
        {QStringLiteral("Email"), GRUtility::urlEncode(fullEmail)},
        {QStringLiteral("Passwd"), GRUtility::urlEncode(password)},
        {QStringLiteral("service"), QStringLiteral("reader")},
        {QStringLiteral("source"), QStringLiteral("Quillfeed")},
    };
}

QString GRClientLogin::url()
{
    return Endpoints::sharedInstance().url(Endpoints::Reader, Path);
}

void GRClientLogin::start(OWHttpRequest &request, const QVariantMap &parameters)
{
    request.setUsingTimeout(false);
    request.requestPOST(url(), parameters);
}

QVariantMap GRClientLogin::parseLoginString(const QString &reply)
{
    QVariantMap pairs;
    qsizetype start = 0;
    // For "SID=a\nAuth=b" this yields SID → a and Auth → b. A trailing "\n" ends the loop at the
    // start check, and a reply with no "=" gives an empty map.
    qsizetype equals = reply.indexOf(u'=');
    while (equals >= 0) {
        const qsizetype newline = reply.indexOf(u'\n', equals + 1);
        const qsizetype valueEnd = newline < 0 ? reply.size() : newline;
        // The key runs from the line start to the first "=", so a value may itself contain "=".
        pairs.insert(reply.mid(start, equals - start), reply.mid(equals + 1, valueEnd - equals - 1));
        if (newline < 0)
            break;
        start = newline + 1;
        if (start >= reply.size())
            break;
        equals = reply.indexOf(u'=', start);
    }
    return pairs;
}
