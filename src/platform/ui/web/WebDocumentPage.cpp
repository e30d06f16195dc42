#include "platform/ui/web/WebDocumentPage.h"

#include "platform/ui/web/WebDocumentProfile.h"
#include "platform/ui/web/WebDocumentScheme.h"
#include "platform/ui/web/WebDocumentSchemeHandler.h"

#include <QUuid>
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
      m_host(QUuid::createUuid().toString(QUuid::Id128))
{
    applySettings();
    connect(this, &QWebEnginePage::loadingChanged, this, &WebDocumentPage::onLoadingChanged);
    // A link that asks for a new window is a click like any other; no window ever opens.
    connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        if (request.isUserInitiated())
            emit linkClicked(request.requestedUrl());
    });
}

WebDocumentPage::~WebDocumentPage()
{
    WebDocumentSchemeHandler::withdraw(m_host);
}

void WebDocumentPage::applySettings()
{
    QWebEngineSettings *pageSettings = settings();
    pageSettings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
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
}

void WebDocumentPage::loadDocument(const QString &html, const QString &folder)
{
    WebDocumentSchemeHandler::publish(m_host, utf8Document(html), folder);
    m_documentUrl = WebDocumentScheme::documentUrl(m_host, ++m_loadNumber);
    m_navigationPending = true;
    m_loadPending = true;
    load(m_documentUrl);
}

void WebDocumentPage::runScript(const QString &script, std::function<void(const QVariant &)> callback)
{
    runJavaScript(script, QWebEngineScript::ApplicationWorld, [callback = std::move(callback)](const QVariant &value) {
        if (callback)
            callback(value);
    });
}

bool WebDocumentPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (isMainFrame && m_navigationPending && type == NavigationTypeTyped && url == m_documentUrl) {
        m_navigationPending = false;
        return true;
    }
    emit navigationRefused(url, type, isMainFrame);
    if (isMainFrame && type == NavigationTypeLinkClicked)
        emit linkClicked(url);
    return false;
}

void WebDocumentPage::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    // Only the end of our latest load counts; refused navigations end nothing.
    if (!m_loadPending || info.url() != m_documentUrl || info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
        return;
    m_loadPending = false;
    emit documentLoaded(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
}

} // namespace ui
