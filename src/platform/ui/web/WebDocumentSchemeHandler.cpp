/*
 * Serves the document scheme from one table of published documents, keyed by the page host in
 * lower case. requestStarted refuses everything but GET and sends the bundle host to
 * bundlePicture. For any other host it looks the host up: the root path is answered with the
 * document bytes as HTML, and any other path goes through fileInFolder. replyWithFile turns a
 * resolved path into a reply, or into a not-found failure when the path is empty or the file
 * cannot be opened.
 */
#include "platform/ui/web/WebDocumentSchemeHandler.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/web/WebDocumentScheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QWebEngineUrlRequestJob>

namespace ui {

namespace {

// A single path component that names nothing but itself.
bool isPlainName(const QString &name)
{
    // Empty, ".", "..", and any name containing a separator or NUL are rejected, so a name can
    // only be one entry of one folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString nameOfPath(const QString &requestPath)
{
    // A path without a leading slash gives an empty name, which isPlainName rejects; "/a/b" gives
    // "a/b", which is rejected for its slash.
    return requestPath.startsWith(QLatin1Char('/')) ? requestPath.mid(1) : QString();
}

} // namespace

QHash<QString, WebDocumentSchemeHandler::Document> &WebDocumentSchemeHandler::documents()
{
    static QHash<QString, Document> published;
    return published;
}

void WebDocumentSchemeHandler::publish(const QString &pageHost, const QByteArray &document, const QString &folder)
{
    // Inserting replaces any earlier document of the same host, and lowercasing makes hosts that
    // differ only in case share one entry.
    documents().insert(pageHost.toLower(), {document, folder});
}

void WebDocumentSchemeHandler::withdraw(const QString &pageHost)
{
    documents().remove(pageHost.toLower());
}

QString WebDocumentSchemeHandler::fileInFolder(const QString &folder, const QString &requestPath)
{
    const QString name = nameOfPath(requestPath);
    if (folder.isEmpty() || !isPlainName(name))
        return {};
    // A missing folder has an empty canonical path and is rejected below; canonicalising both
    // sides follows links before they are compared.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(QDir(folder).filePath(name));
    if (realFolder.isEmpty() || !file.isFile())
        return {};
    const QFileInfo real(file.canonicalFilePath());
    // Only a file whose real parent is the folder itself passes, so a link in the folder that
    // points elsewhere gives an empty result.
    return real.absolutePath() == realFolder ? real.absoluteFilePath() : QString();
}

QString WebDocumentSchemeHandler::bundlePicture(const QString &requestPath)
{
    const QString name = nameOfPath(requestPath);
    if (!isPlainName(name))
        return {};
    // completeBaseName keeps everything before the last dot: "logo.v2.PNG" gives base "logo.v2"
    // and suffix "PNG".
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString type = info.suffix().toLower();
    static const QStringList pictureTypes = {QStringLiteral("png"), QStringLiteral("svg"), QStringLiteral("jpg"),
                                             QStringLiteral("jpeg"), QStringLiteral("gif")};
    if (!pictureTypes.contains(type))
        return {};
    // The art is drawn as vectors; a bitmap name finds the vector picture of the same name.
    QStringList types{info.suffix()};
    if (type == QLatin1String("png"))
        types.append(QStringLiteral("svg"));
    const foundation::Bundle &bundle = foundation::Bundle::mainBundle();
    for (const QString &candidate : types) {
        // Each type is tried at the bundle root first and then under "images", so "x.png" tries
        // root png, images png, root svg, images svg.
        for (const QString &folder : {QString(), QStringLiteral("images")}) {
            const QString path = bundle.pathForResource(base, candidate, folder);
            if (!path.isEmpty())
                return path;
        }
    }
    return {};
}

void WebDocumentSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    // Any method other than GET is refused before a path is read.
    if (job->requestMethod() != QByteArrayLiteral("GET")) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = url.path(QUrl::FullyDecoded);
    if (url.host() == WebDocumentScheme::BundleHost) {
        replyWithFile(job, bundlePicture(path));
        return;
    }
    const auto document = documents().constFind(url.host());
    if (document == documents().cend()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    if (path == QLatin1String("/")) {
        // The buffer is a child of the job and is freed with it.
        auto *buffer = new QBuffer(job);
        buffer->setData(document->bytes);
        job->reply(QByteArrayLiteral("text/html"), buffer);
        return;
    }
    replyWithFile(job, fileInFolder(document->folder, path));
}

void WebDocumentSchemeHandler::replyWithFile(QWebEngineUrlRequestJob *job, const QString &path)
{
    if (path.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The file is parented to the job, so it is freed with the job even when opening fails.
    auto *file = new QFile(path, job);
    if (!file->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    static const QMimeDatabase mimeTypes;
    // The content type comes from the file extension alone, not from the bytes.
    job->reply(mimeTypes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1(), file);
}

} // namespace ui
