/*
 * Runs the refresh of one tag's item stream, from request to import. refreshItemsType takes a
 * snapshot of the tag, builds the query and sends a GET. It stores the kind, prompt level,
 * generation and unescaped query in the request's extra data, and sets the tag's status to the
 * kind. A 200 reply with a Content-Type becomes an import job: the main context is saved, the job
 * runs on a shared background queue, and its result returns to the main thread, where the save is
 * merged and the status goes back to Idle. Any other outcome records lastError, may alert by
 * prompt level and also returns to Idle. A generation counter and a shared cancel flag keep a late
 * reply or import end from touching a newer refresh.
 */
#include "reader/sync/GRStreamRefresh.h"

#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "net/Endpoints.h"
#include "net/OWHttpRequest.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/GRErrorManager.h"
#include "reader/model/GRFeed.h"
#include "reader/model/GRFriend.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRTag.h"

#include <QPointer>
#include <QStringDecoder>

namespace {

foundation::OperationQueue &importQueue()
{
    // A function-local static, created on first use and shared by the imports of every
    // GRStreamRefresh.
    static foundation::OperationQueue queue;
    return queue;
}

// Only the values are percent-encoded, after toString, so numbers such as n go out as text and
// keys stay as they are. The unescaped map is kept in the extra data for the import job.
QVariantMap escaped(const QVariantMap &params)
{
    QVariantMap values;
    for (auto it = params.begin(); it != params.end(); ++it)
        values.insert(it.key(), GRUtility::urlEncode(it.value().toString()));
    return values;
}

} // namespace

GRStreamRefresh::GRStreamRefresh(GRTag *tag) : m_tag(tag) {}

GRStreamRefresh::~GRStreamRefresh()
{
    // Dropping the request clears its delegate before this object goes. Raising the flag tells a
    // running import to stop, and its main-thread callback finds the QPointer to this object null.
    dropRequest();
    stopImport();
}

bool GRStreamRefresh::canceled() const
{
    // False when no import flag exists. True only between a cancel and the end of that import or
    // the start of a new refresh, which resets the flag.
    return m_importCancelled && m_importCancelled->load();
}

GRStreamRequest::Tag GRStreamRefresh::requestTag(const GRTag *tag)
{
    GRStreamRequest::Tag snapshot;
    snapshot.type = tag->type();
    // The recommended-items type asks for the current recommended state id instead of the tag's
    // own id.
    snapshot.streamId = tag->type() == GRTag::RecommendedItemsType ? GRItemStateIDs::current()->recommended : tag->id();
    const auto *feed = dynamic_cast<const GRFeed *>(tag);
    snapshot.isFeed = feed != nullptr;
    snapshot.isFriend = dynamic_cast<const GRFriend *>(tag) != nullptr;
    snapshot.isMemoryObject = tag->isMemoryObject();
    snapshot.showNewItemsMode = tag->showNewItemsMode();
    snapshot.sortType = tag->sortType();
    snapshot.newestItemTimestampUsec = tag->newestItemTimestampUsec();
    snapshot.latestTimestamp = tag->latestTimestamp();
    snapshot.continuation = tag->continuation();
    // firstitemmsec is read only from feeds and stays empty for any other tag.
    if (feed)
        snapshot.firstitemmsec = feed->firstitemmsec();
    return snapshot;
}

void GRStreamRefresh::dropRequest()
{
    if (!m_request)
        return;
    // The delegate is cleared before cancel so that nothing the cancel reports reaches
    // requestFailed. deleteLater is used because requestSucceeded calls this from inside the
    // request's own callback.
    m_request->setDelegate(nullptr);
    m_request->cancel();
    m_request->deleteLater();
    m_request = nullptr;
}

void GRStreamRefresh::stopImport()
{
    // The pending save is cancelled and the running import's flag is raised. The flag pointer
    // stays set, so canceled() reads true until the import ends.
    m_saveBeforeImport.cancel();
    if (m_importCancelled)
        m_importCancelled->store(true);
}

void GRStreamRefresh::refreshItemsType(int kind, int prompt)
{
    // The refresh under way ends here; its late reports carry an older generation.
    dropRequest();
    stopImport();
    // The old import keeps its own copy of the flag. Resetting it here makes canceled() false for
    // the new refresh.
    m_importCancelled.reset();
    // importDidEnd compares against this value. An import started at generation 3 that ends after
    // this bump to 4 changes nothing.
    ++m_generation;
    m_cancelAllManually = false;
    m_lastError = {};
    // The status is set to the kind before sending, and requestSucceeded later checks that it
    // still matches.
    m_tag->setStatus(kind);

    const GRStreamRequest::Tag tag = requestTag(m_tag);
    const qint64 recentItemsCount = GRConfiguration::sharedInstance()->recentItemsCount();
    const QVariantMap params = GRStreamRequest::parameters(
        tag, kind, recentItemsCount, foundation::Clock::current().now().toMSecsSinceEpoch());
    const QString url = Endpoints::sharedInstance().url(Endpoints::Reader, GRStreamRequest::path(tag.streamId));
    const QVariantMap extraData{{"params", params},
                                {"promptLevel", prompt},
                                {"status", kind},
                                {"generation", m_generation},
                                {"recentItemsCount", recentItemsCount}};
    GRAccount *account = GRAccount::currentAccount();
    m_request = new OWHttpRequest(this, extraData, this);
    m_request->requestGET(url, escaped(params), account ? account->headerFields() : OWHttpRequest::HeaderFields{});
}

void GRStreamRefresh::cancelAllRequests()
{
    // The flag is set even when nothing runs. The generation is not bumped, so a stopped import's
    // end still clears the flag and records its error.
    m_cancelAllManually = true;
    if (m_tag->status() == GRTag::Idle)
        return;
    // A request in flight means the import has not begun. Otherwise the refresh is in its save or
    // import phase.
    if (m_request)
        dropRequest();
    else
        stopImport();
    m_tag->setStatus(GRTag::Idle);
}

foundation::Error GRStreamRefresh::httpError(const OWHttpRequest *request)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(request->receiveData());
    QString description;
    // A reply body that is valid UTF-8 and not blank becomes the description through
    // textFromString. Otherwise the status is named, as in "The server answered with HTTP status
    // 404." for an empty 404 reply.
    if (!utf8.hasError() && !text.trimmed().isEmpty())
        description = GRUtility::textFromString(text, text.size());
    if (description.isEmpty())
        description = QStringLiteral("The server answered with HTTP status %1.").arg(request->statusCode());
    return foundation::Error(QStringLiteral("http"), request->statusCode(), description);
}

void GRStreamRefresh::requestSucceeded(OWHttpRequest *request)
{
    if (!isCurrent(request))
        return;
    const bool hasContentType = !request->urlResponse().header("Content-Type").isEmpty();
    // A reply that is not 200, or that lacks a Content-Type, counts as a failure. The request is
    // still current here, so requestFailed passes its own check.
    if (request->statusCode() != 200 || !hasContentType) {
        m_tag->setUpdatedDate(foundation::Clock::current().now());
        requestFailed(request, httpError(request));
        return;
    }

    const QVariantMap identity = request->extraData().toMap();
    GRStreamImport::Job job;
    job.kind = identity.value("status").toInt();
    job.params = identity.value("params").toMap();
    job.recentItemsCount = identity.value("recentItemsCount").toLongLong();
    job.body = request->receiveData();
    dropRequest();
    // The status no longer equals the kind this request was sent for, so no import runs.
    if (m_tag->status() != job.kind) {
        m_tag->setStatus(GRTag::Idle); // stopped meanwhile
        return;
    }
    job.coordinator = m_tag->context()->sharedCoordinator();
    job.tagId = m_tag->objectId();
    job.tagClass = m_tag->tagTypeByClass();
    if (GRItem *onScreen = m_tag->usingItem())
        job.usingItemId = onScreen->objectId();
    // The flag is created before the save, so a cancel during the save already has a flag to
    // raise.
    m_importCancelled = std::make_shared<std::atomic<bool>>(false);
    job.cancelled = m_importCancelled;
    saveThenImport(std::move(job));
}

void GRStreamRefresh::saveThenImport(GRStreamImport::Job job)
{
    // The import reads the store: the main context's changes go there first.
    m_saveBeforeImport.save(m_tag->context(), [this, job = std::move(job)] { startImport(job); });
}

void GRStreamRefresh::startImport(GRStreamImport::Job job)
{
    // Both pointers are guarded, because the result comes back later on the main thread, possibly
    // after the context or this object is gone.
    const QPointer<store::Context> mainContext(m_tag->context());
    const QPointer<GRStreamRefresh> self(this);
    // The generation is captured now and handed back with the result, for the comparison in
    // importDidEnd.
    const quint64 generation = m_generation;
    importQueue().addOperation([job = std::move(job), mainContext, self, generation] {
        const GRStreamImport::Result result = GRStreamImport(job).run();
        foundation::runOnMainThread([result, mainContext, self, generation] {
            // The store holds the save whoever asked for it: the main context must see it.
            if (mainContext && !result.saved.isEmpty())
                mainContext->mergeChangesFromSave(result.saved);
            if (self)
                self->importDidEnd(generation, result);
        });
    });
}

void GRStreamRefresh::importDidEnd(quint64 generation, const GRStreamImport::Result &result)
{
    if (generation != m_generation)
        return;
    // Runs only for the current generation, including a refresh cancelled through
    // cancelAllRequests, whose result error is recorded here too.
    m_importCancelled.reset();
    m_lastError = result.error;
    m_tag->setStatus(GRTag::Idle);
}

void GRStreamRefresh::requestFailed(OWHttpRequest *request, const foundation::Error &error)
{
    if (!isCurrent(request))
        return;
    // Prompt 0 always alerts, 1 alerts unless the error is NotConnectedToInternet, and 2 never
    // alerts.
    const int prompt = request->extraData().toMap().value("promptLevel").toInt();
    const bool offline = error.code() == foundation::Error::NotConnectedToInternet;
    if (prompt == PromptEveryFailure || (prompt == PromptUnlessOffline && !offline))
        GRErrorManager::sharedInstance().showAlertWithError(error, m_tag->status());
    m_lastError = error;
    dropRequest();
    m_tag->setStatus(GRTag::Idle);
}
