#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace ui {

// The scheme under which pages of untrusted documents are served, so that a document of any
// size loads and reaches no file but its own: "quillfeed-page://<page>/" is a page's document,
// "quillfeed-page://<page>/<name>" a file of the page's folder, and
// "quillfeed-page://bundle/<name>" a picture of the bundle.
class WebDocumentScheme {
public:
    static const QByteArray Name;
    static const QString BundleHost;

    // Tells the web engine about the scheme. Idempotent; it must run before the first web engine
    // object exists, which the document profiles make sure of.
    static void registerScheme();

    // The address of a page's document; the load number makes each load a new address.
    static QUrl documentUrl(const QString &pageHost, int loadNumber);
    // The address of a bundle picture by its file name; the bundle folder itself for no name.
    static QString bundlePictureAddress(const QString &name);
    static bool isDocumentScheme(const QUrl &url);
};

} // namespace ui
