/*
 * Builds and recognises an item page's sentinel addresses. newToken makes the per-page secret, and
 * the three builders join a fixed host, the token and, for touch ends, a control marker. kindOfUrl
 * takes a clicked address apart against the same constants and token.
 */
#include "reading/pages/GRItemPageSentinel.h"

#include <QRandomGenerator>

const QString GRItemPageSentinel::GRWebviewDidLoadURL = QStringLiteral("http://WebviewDidLoad/");
const QString GRItemPageSentinel::TitleLinkURL = QStringLiteral("http://SEE_ORIGINAL");
const QString GRItemPageSentinel::GRWebviewTouchEndURL = QStringLiteral("http://GRWebviewTouchEnd");
const QString GRItemPageSentinel::GRDownloadButtonID = QStringLiteral("downloadButton");
const QString GRItemPageSentinel::GRFullTextAreaID = QStringLiteral("fullTextArea");
const QString GRItemPageSentinel::GRSummaryAreaID = QStringLiteral("summaryArea");

namespace {

QString hostOf(const QString &address)
{
    return QUrl(address).host().toLower();
}

} // namespace

QString GRItemPageSentinel::newToken()
{
    QString token;
    // Four 32-bit values from the system generator, each written as eight zero-padded hex digits,
    // give a 32-character token.
    for (int i = 0; i < 4; ++i)
        token += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return token;
}

QString GRItemPageSentinel::didLoadAddress(const QString &token)
{
    return GRWebviewDidLoadURL + token;
}

QString GRItemPageSentinel::titleLinkAddress(const QString &token)
{
    return TitleLinkURL + QLatin1Char('/') + token;
}

QString GRItemPageSentinel::touchEndAddress(const QString &token, const QString &marker)
{
    return GRWebviewTouchEndURL + QLatin1Char('/') + token + QLatin1Char('/') + marker;
}

GRItemPageSentinel::Kind GRItemPageSentinel::kindOfUrl(const QUrl &url, const QString &token)
{
    // The hosts are taken from the constants once and lowercased, so changing a constant changes
    // both building and matching.
    static const QString didLoadHost = hostOf(GRWebviewDidLoadURL);
    static const QString titleHost = hostOf(TitleLinkURL);
    static const QString touchEndHost = hostOf(GRWebviewTouchEndURL);
    const QString host = url.host().toLower();
    if (host != didLoadHost && host != titleHost && host != touchEndHost)
        return Kind::NotSentinel;
    // Anything added to the plain form makes the address Forged rather than a control: another
    // scheme, a port, user info, a query, a fragment, or an empty token.
    const bool exact = url.scheme() == QLatin1String("http") && url.port() == -1 && url.userInfo().isEmpty()
        && !url.hasQuery() && !url.hasFragment() && !token.isEmpty();
    const QString path = url.path(QUrl::FullyEncoded);
    if (exact && host == didLoadHost && path == QLatin1Char('/') + token)
        return Kind::DidLoad;
    if (exact && host == titleHost && path == QLatin1Char('/') + token)
        return Kind::TitleLink;
    if (exact && host == touchEndHost) {
        const QString prefix = QLatin1Char('/') + token + QLatin1Char('/');
        if (path == prefix + GRDownloadButtonID)
            return Kind::DownloadButton;
        if (path == prefix + GRFullTextAreaID)
            return Kind::FullTextArea;
        if (path == prefix + GRSummaryAreaID)
            return Kind::SummaryArea;
    }
    return Kind::Forged;
}
