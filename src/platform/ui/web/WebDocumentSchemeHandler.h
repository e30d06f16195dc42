#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

namespace ui {

// Answers the requests of the document scheme: a published page's document, the files of the
// page's folder (plain names only, never a path that leaves the folder), and the bundle's
// pictures. Anything else is "not found". Documents are published and withdrawn by their pages;
// main thread only, like the web engine's calls.
class WebDocumentSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // The document served at the page's address, and the folder its relative names read from
    // (none when empty).
    static void publish(const QString &pageHost, const QByteArray &document, const QString &folder);
    static void withdraw(const QString &pageHost);

    // The file of `folder` that a request path names: a single plain name of a regular file that
    // really lies in the folder (links followed); empty otherwise.
    static QString fileInFolder(const QString &folder, const QString &requestPath);
    // The bundle picture a request path names ("x.png" also finds "images/x.svg"); empty otherwise.
    static QString bundlePicture(const QString &requestPath);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    struct Document {
        QByteArray bytes;
        QString folder;
    };
    static QHash<QString, Document> &documents();

    static void replyWithFile(QWebEngineUrlRequestJob *job, const QString &path);
};

} // namespace ui
