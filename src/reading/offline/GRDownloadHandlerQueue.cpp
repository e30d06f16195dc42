#include "reading/offline/GRDownloadHandlerQueue.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/web/WebDocumentPage.h"
#include "reading/offline/GRDownloadContentHandler.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const char ExtractionFunction[] = "quillfeedExtractArticle";

} // namespace

GRDownloadHandlerQueue &GRDownloadHandlerQueue::sharedQueue()
{
    static GRDownloadHandlerQueue queue;
    return queue;
}

void GRDownloadHandlerQueue::add(GRDownloadContentHandler *handler)
{
    m_waiting.append(handler);
    startNext();
}

void GRDownloadHandlerQueue::remove(GRDownloadContentHandler *handler)
{
    m_waiting.removeAll(handler);
    if (m_running == handler) {
        m_running = nullptr;
        // On a later turn: the ended handler's owner finishes its own work first.
        foundation::runOnMainThread([this] { startNext(); });
    }
}

ui::WebDocumentPage *GRDownloadHandlerQueue::page()
{
    if (!m_page) {
        static const bool cleanupInstalled = [] {
            // Where no session ends first, at least before the application's own end.
            qAddPostRoutine([] { sharedQueue().releasePage(); });
            return true;
        }();
        Q_UNUSED(cleanupInstalled)
        m_page = new ui::WebDocumentPage(ui::WebContentPolicy::DocumentOnly);
        m_installedScript.clear();
    }
    return m_page;
}

QString GRDownloadHandlerQueue::extractionCall()
{
    return QStringLiteral("window.%1()").arg(QLatin1String(ExtractionFunction));
}

void GRDownloadHandlerQueue::installScript(const QString &script)
{
    if (script == m_installedScript && !m_installedScript.isEmpty())
        return;
    QWebEngineScriptCollection &scripts = page()->scripts();
    for (const QWebEngineScript &old : scripts.find(QLatin1String(ExtractionFunction)))
        scripts.remove(old);
    // Evaluated as the script itself would be, in the global scope, for the value of its last
    // expression.
    const QByteArray literal = QJsonDocument(QJsonArray{script}).toJson(QJsonDocument::Compact);
    QWebEngineScript extraction;
    extraction.setName(QLatin1String(ExtractionFunction));
    extraction.setSourceCode(QStringLiteral("window.%1=function(){return (0,eval)(%2);};")
                                 .arg(QLatin1String(ExtractionFunction), QString::fromUtf8(literal.mid(1, literal.size() - 2))));
    extraction.setWorldId(QWebEngineScript::ApplicationWorld);
    extraction.setInjectionPoint(QWebEngineScript::DocumentCreation);
    extraction.setRunsOnSubFrames(false);
    scripts.insert(extraction);
    m_installedScript = script;
}

void GRDownloadHandlerQueue::preparePage()
{
    if (m_page || m_running)
        return;
    page();
    // Its renderer starts with a first document: on a later turn, each a shorter task.
    foundation::runOnMainThread(m_page, [this] {
        if (!m_running && m_page)
            m_page->loadDocument(QString());
    });
}

void GRDownloadHandlerQueue::abandonPage()
{
    if (!m_page)
        return;
    ui::WebDocumentPage *page = m_page;
    m_page = nullptr;
    page->disconnect();
    page->triggerAction(QWebEnginePage::Stop);
    page->deleteLater();
}

void GRDownloadHandlerQueue::releasePage()
{
    delete m_page.data();
}

void GRDownloadHandlerQueue::startNext()
{
    // A handler destroyed while waiting leaves a null entry.
    m_waiting.removeAll(nullptr);
    if (m_running || m_waiting.isEmpty())
        return;
    m_running = m_waiting.takeFirst();
    m_running->start();
}
