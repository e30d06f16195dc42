/*
 * Runs the extraction script over one decoded page in the web page that the shared handler queue
 * lends out. A handler is queued by enqueue. start, run when its turn comes, loads the page text
 * and arms a timeout. The document-loaded answer then sets the base address and runs the
 * extraction. Every path ends in finish, which records one outcome and its content, detaches from
 * the page, leaves the queue and emits finished, guarded so it happens once.
 */
#include "reading/offline/GRDownloadContentHandler.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/web/WebDocumentPage.h"
#include "reading/offline/GRDownloadHandlerQueue.h"

#include <QFile>
#include <QPointer>

namespace {

// Null means the main bundle is searched for the script.
const foundation::Bundle *gScriptBundle = nullptr;

// Makes the page's links absolute against its real address, as the extraction expects.
QString baseScript(const QUrl &baseUrl)
{
    QString address = baseUrl.toString(QUrl::FullyEncoded);
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again: O'Neil becomes O\'Neil inside the single-quoted string.
    address.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QStringLiteral("(function(){var base=document.createElement('base');base.href='%1';"
                          "var head=document.head||document.documentElement;"
                          "if(head)head.insertBefore(base,head.firstChild);})();")
        .arg(address);
}

} // namespace

GRDownloadContentHandler::GRDownloadContentHandler(QString origString, QUrl baseUrl, QObject *parent)
    : QObject(parent), m_origString(std::move(origString)), m_baseUrl(std::move(baseUrl))
{
}

GRDownloadContentHandler::~GRDownloadContentHandler()
{
    cancelParse();
    GRDownloadHandlerQueue::sharedQueue().remove(this);
}

void GRDownloadContentHandler::setScriptBundle(const foundation::Bundle *bundle)
{
    gScriptBundle = bundle;
}

QString GRDownloadContentHandler::extractionScript()
{
    static QString readFrom;
    static QString script;
    const foundation::Bundle &bundle = gScriptBundle ? *gScriptBundle : foundation::Bundle::mainBundle();
    const QString path = bundle.pathForResource(QStringLiteral("readability-version1.0"), QStringLiteral("js"));
    // The script is read once per path and kept; a missing file is logged and retried on every
    // call.
    if (path == readFrom && !script.isEmpty())
        return script;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        foundation::log(QStringLiteral("The extraction script is missing from the bundle"));
        return {};
    }
    readFrom = path;
    script = QString::fromUtf8(file.readAll());
    return script;
}

void GRDownloadContentHandler::enqueue()
{
    GRDownloadHandlerQueue::sharedQueue().add(this);
}

void GRDownloadContentHandler::cancelParse()
{
    if (!isFinished())
        finish(Outcome::Cancelled);
}

void GRDownloadContentHandler::start()
{
    // A handler cancelled while it waited in the queue does nothing when its turn comes.
    if (isFinished())
        return;
    GRDownloadHandlerQueue &queue = GRDownloadHandlerQueue::sharedQueue();
    m_myWebView = queue.page();
    const QString script = extractionScript();
    if (!script.isEmpty())
        queue.installScript(script);
    connect(m_myWebView, &ui::WebDocumentPage::documentLoaded, this, &GRDownloadContentHandler::onDocumentLoaded);
    // The timeout is armed before loading so a page that never reports a load still ends, as
    // TimedOut.
    m_timeout = foundation::Timer::singleShot(Timeout, [this] { finish(Outcome::TimedOut); });
    m_myWebView->loadDocument(m_origString);
}

void GRDownloadContentHandler::onDocumentLoaded(bool ok)
{
    if (!ok) {
        finish(Outcome::LoadFailed);
        return;
    }
    if (extractionScript().isEmpty()) {
        finish(Outcome::ScriptMissing);
        return;
    }
    // The base element goes in first so links the extraction reads are already absolute.
    m_myWebView->runScript(baseScript(m_baseUrl));
    // An abandoned page still answers (with nothing) when it goes, perhaps after this handler.
    m_myWebView->runScript(GRDownloadHandlerQueue::extractionCall(), [self = QPointer<GRDownloadContentHandler>(this)](const QVariant &value) {
        const QString article = value.toString();
        // An article that is empty or only whitespace counts as NothingFound.
        if (self)
            self->finish(article.trimmed().isEmpty() ? Outcome::NothingFound : Outcome::Extracted, article);
    });
}

void GRDownloadContentHandler::finish(Outcome outcome, const QString &content)
{
    if (isFinished())
        return;
    m_outcome = outcome;
    m_content = content;
    m_timeout.cancel();
    if (m_myWebView) {
        m_myWebView->disconnect(this);
        // A page cut off may still be busy with this document: the next one gets a new page.
        if (outcome == Outcome::TimedOut || outcome == Outcome::Cancelled)
            GRDownloadHandlerQueue::sharedQueue().abandonPage();
        m_myWebView = nullptr;
    }
    // finished is emitted last, after the queue lets go of the handler, so a receiver may delete
    // it.
    GRDownloadHandlerQueue::sharedQueue().remove(this);
    emit finished();
}
