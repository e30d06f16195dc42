#include "platform/ui/web/WebDocumentPage.h"

#include "platform/foundation/Log.h"
#include "platform/ui/web/WebCallbackScheme.h"
#include "platform/ui/web/WebDocumentProfile.h"
#include "platform/ui/web/WebDocumentScheme.h"
#include "platform/ui/web/WebDocumentSchemeHandler.h"
#include "platform/ui/web/WebFormPosts.h"

#include <QUuid>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace ui {

namespace {

// A byte order mark makes the engine read the document as UTF-8 whatever charset its meta
// elements claim: the text was decoded before it came here.
QByteArray utf8Document(const QString &html)
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + html.toUtf8();
}

} // namespace

WebDocumentPage::WebDocumentPage(WebContentPolicy policy, QObject *parent)
    : QWebEnginePage(WebDocumentProfile::profile(policy), parent),
      m_policy(policy),
      m_host(QUuid::createUuid().toString(QUuid::Id128))
{
    applySettings();
    connect(this, &QWebEnginePage::loadingChanged, this, &WebDocumentPage::onLoadingChanged);
    connect(this, &QWebEnginePage::newWindowRequested, this, &WebDocumentPage::onNewWindowRequested);
    if (m_policy == WebContentPolicy::WebPages)
        connect(new WebFormPosts(this), &WebFormPosts::posted, this, &WebDocumentPage::formPosted);
}

WebDocumentPage::~WebDocumentPage()
{
    WebDocumentSchemeHandler::withdraw(m_host);
}

void WebDocumentPage::applySettings()
{
    QWebEngineSettings *pageSettings = settings();
    // The web's pages need their scripts; the documents we show never run theirs.
    pageSettings->setAttribute(QWebEngineSettings::JavascriptEnabled, browsesWeb(m_policy));
    // A page rendered only to be read by a script asks for no pictures at all: each one asked
    // for costs the main thread a turn to refuse it.
    pageSettings->setAttribute(QWebEngineSettings::AutoLoadImages, m_policy != WebContentPolicy::DocumentOnly);
    pageSettings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    pageSettings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    pageSettings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    pageSettings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    pageSettings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    pageSettings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    pageSettings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    pageSettings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    // An address of a scheme the engine does not know is never handed to the desktop.
    pageSettings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

void WebDocumentPage::loadDocument(const QString &html, const QString &folder)
{
    WebDocumentSchemeHandler::publish(m_host, utf8Document(html), folder);
    m_documentUrl = WebDocumentScheme::documentUrl(m_host, ++m_loadNumber);
    // One load at a time: the engine can drop a load issued while another commits, and then
    // reports neither. A document given meanwhile waits for the end of the load under way.
    m_documentQueued = m_loadPending;
    if (!m_documentQueued)
        loadLatestDocument();
}

void WebDocumentPage::loadLatestDocument()
{
    m_loadingUrl = m_documentUrl;
    m_navigationPending = true;
    m_loadPending = true;
    m_documentQueued = false;
    load(m_loadingUrl);
}

void WebDocumentPage::stopDocument()
{
    m_documentQueued = false;
    if (m_loadPending)
        triggerAction(Stop);
}

bool WebDocumentPage::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool WebDocumentPage::loadWebPage(const QUrl &url)
{
    return loadWebPage(QWebEngineHttpRequest(url));
}

bool WebDocumentPage::loadWebPage(const QWebEngineHttpRequest &request)
{
    if (!browsesWeb(m_policy) || !isWebAddress(request.url()))
        return false;
    load(request);
    return true;
}

void WebDocumentPage::runScript(const QString &script, std::function<void(const QVariant &)> callback)
{
    runJavaScript(script, QWebEngineScript::ApplicationWorld, [callback = std::move(callback)](const QVariant &value) {
        if (callback)
            callback(value);
    });
}

void WebDocumentPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                               int lineNumber, const QString &sourceID)
{
    if (level != ErrorMessageLevel || !comesFromOurScripts(message, sourceID))
        return;
    foundation::log(QStringLiteral("Page script error: %1 (%2, line %3)")
                        .arg(message, sourceID.isEmpty() ? QStringLiteral("script run on the page") : sourceID)
                        .arg(lineNumber));
}

bool WebDocumentPage::comesFromOurScripts(const QString &message, const QString &sourceID) const
{
    // What runScript runs has no source; the scripts added to a page are named "userscript:…".
    if (sourceID.isEmpty() || sourceID.startsWith(QLatin1String("userscript:")))
        return true;
    // A document's own scripts never run, so an exception there, reported at the document's
    // address, was thrown by one of ours.
    return !browsesWeb(m_policy) && message.startsWith(QLatin1String("Uncaught "));
}

bool WebDocumentPage::acceptsWebNavigation(const QUrl &url, NavigationType type, bool isMainFrame) const
{
    if (m_policy == WebContentPolicy::ServiceDialogs && WebCallbackScheme::isCallback(url)) {
        // The page reports back: its owner hears of it, and there is nothing to load.
        if (m_navigationFilter)
            m_navigationFilter(url, type, isMainFrame);
        return false;
    }
    return isWebAddress(url) && (!m_navigationFilter || m_navigationFilter(url, type, isMainFrame));
}

bool WebDocumentPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (browsesWeb(m_policy)) {
        if (acceptsWebNavigation(url, type, isMainFrame))
            return true;
        emit navigationRefused(url, type, isMainFrame);
        return false;
    }
    if (isMainFrame && m_navigationPending && type == NavigationTypeTyped && url == m_loadingUrl) {
        m_navigationPending = false;
        return true;
    }
    emit navigationRefused(url, type, isMainFrame);
    if (isMainFrame && type == NavigationTypeLinkClicked)
        emit linkClicked(url);
    return false;
}

void WebDocumentPage::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    // No window ever opens. For a document, a link that asks for one is a click like any other;
    // a web page follows it in place.
    if (!request.isUserInitiated())
        return;
    const QUrl url = request.requestedUrl();
    if (!browsesWeb(m_policy))
        emit linkClicked(url);
    else if (acceptsWebNavigation(url, NavigationTypeLinkClicked, true))
        load(url);
}

void WebDocumentPage::noteFailure(const QWebEngineLoadingInfo &info)
{
    // net::ERR_ABORTED: the load was stopped, replaced or refused before it got anywhere.
    constexpr int Aborted = -3;
    m_lastFailure.interrupted = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus || info.errorCode() == Aborted;
    m_lastFailure.code = info.errorCode();
    m_lastFailure.description = info.errorString();
}

void WebDocumentPage::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus || info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
        noteFailure(info);
    if (browsesWeb(m_policy)) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            emit documentLoaded(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
        return;
    }
    // Only the end of our own load counts; refused navigations end nothing.
    if (!m_loadPending || info.url() != m_loadingUrl || info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    if (m_documentQueued) {
        loadLatestDocument();
        return;
    }
    m_loadPending = false;
    emit documentLoaded(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
}

} // namespace ui
