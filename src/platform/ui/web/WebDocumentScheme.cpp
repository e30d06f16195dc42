/*
 * Registers the document scheme with the engine, and builds and recognises its addresses.
 * Addresses use host syntax: the host chooses a page or the bundle, and the path names a file.
 */
#include "platform/ui/web/WebDocumentScheme.h"

#include <QUrlQuery>
#include <QWebEngineUrlScheme>

namespace ui {

const QByteArray WebDocumentScheme::Name = QByteArrayLiteral("quillfeed-page");
const QString WebDocumentScheme::BundleHost = QStringLiteral("bundle");

void WebDocumentScheme::registerScheme()
{
    // schemeByName returns an unnamed scheme for an unknown name, so a matching name means
    // registration already happened.
    if (QWebEngineUrlScheme::schemeByName(Name).name() == Name)
        return;
    QWebEngineUrlScheme scheme(Name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Not local: a document of this scheme may never read file: addresses.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl WebDocumentScheme::documentUrl(const QString &pageHost, int loadNumber)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(Name));
    url.setHost(pageHost);
    url.setPath(QStringLiteral("/"));
    // For example, host "p3" and load 7 give path "/" and query "load=7", so two loads of one page
    // have different addresses.
    url.setQuery(QStringLiteral("load=%1").arg(loadNumber));
    return url;
}

QString WebDocumentScheme::bundlePictureAddress(const QString &name)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(Name));
    url.setHost(BundleHost);
    // An empty name leaves the path as "/" alone.
    url.setPath(QLatin1Char('/') + name);
    return url.toString(QUrl::FullyEncoded);
}

bool WebDocumentScheme::isDocumentScheme(const QUrl &url)
{
    return url.scheme() == QLatin1String(Name);
}

} // namespace ui
