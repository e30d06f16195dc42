/*
 * Holds the current and the previous parser as two shared pointers guarded by one mutex, and sends
 * each lookup to whichever of them has read a response. parseData decodes a body through
 * TallyAdTaggedFile into content of its own. The end-of-message callback archives a new parser
 * built on that content, together with the image cache. The main thread then installs the content,
 * sets the phase to 1 and tells the delegate. A lookup goes from the hook name to its theme and
 * pictures, then to the ad block, and then to the next ad in rotation that TallyAdAssignment lets
 * the parent show. Pictures come from imageMap first and from the image cache second.
 */
#include "analytics/adshelf/TallyAdParser.h"

#include "analytics/ads/TallyAd.h"
#include "analytics/ads/TallyAdHook.h"
#include "analytics/ads/TallyAdImage.h"
#include "analytics/ads/TallyAdImpression.h"
#include "analytics/ads/TallyFileCache.h"
#include "analytics/ads/TallyImageCache.h"
#include "analytics/adshelf/TallyAdAddresses.h"
#include "analytics/adshelf/TallyAdAssignment.h"
#include "analytics/adshelf/TallyAdTaggedFile.h"
#include "analytics/adshelf/TallyOfferContainer.h"
#include "analytics/session/TallyArchiveClasses.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <QMutex>

namespace {

const QString AdParsingPhaseKey = QStringLiteral("adParsingPhase");

QMutex s_mutex;
std::shared_ptr<TallyAdParser> s_current;
std::shared_ptr<TallyAdParser> s_previous;

// Must be called with s_mutex held. Making a new parser also makes sure an assignment table exists
// for its lookups.
std::shared_ptr<TallyAdParser> currentLocked()
{
    if (!s_current) {
        s_current = std::make_shared<TallyAdParser>();
        TallyAdAssignment::createInstance();
    }
    return s_current;
}

// Keeps what a response delivered so far, as a parser that has not finished reading, with the
// image cache beside it.
void storeContent(const TallyAdContent &content)
{
    const std::shared_ptr<TallyFileCache> files = TallyFileCache::instance();
    if (!files)
        return;
    // The archived parser is built from the content alone, so its phase is 0.
    files->save(foundation::codingValue(std::make_shared<TallyAdParser>(content)), TallyAdParser::CachePrefix);
    if (const std::shared_ptr<TallyImageCache> images = TallyImageCache::instance())
        files->save(foundation::codingValue(images), TallyImageCache::CachePrefix);
}

} // namespace

std::shared_ptr<TallyAdParser> TallyAdParser::instance()
{
    QMutexLocker lock(&s_mutex);
    return currentLocked();
}

std::shared_ptr<TallyAdParser> TallyAdParser::oldInstance()
{
    QMutexLocker lock(&s_mutex);
    return s_previous;
}

std::shared_ptr<TallyAdParser> TallyAdParser::recreateInstance()
{
    QMutexLocker lock(&s_mutex);
    s_current.reset();
    return currentLocked();
}

std::shared_ptr<TallyAdParser> TallyAdParser::recreateOldInstance()
{
    std::shared_ptr<TallyAdParser> previous;
    // Pictures are loaded only when a parser came back and an image cache exists.
    if (const std::shared_ptr<TallyFileCache> files = TallyFileCache::instance()) {
        previous = foundation::codingObject<TallyAdParser>(files->get(CachePrefix, TallyArchiveClasses::adClasses()));
        const std::shared_ptr<TallyImageCache> images = TallyImageCache::instance();
        if (previous && images)
            for (const qint64 imageId : previous->m_content.referencedImageIds())
                previous->m_content.cachedImageToMemory(imageId, images.get());
    }
    // The files are read before the lock is taken, so other threads' lookups are not held up by
    // disk access.
    QMutexLocker lock(&s_mutex);
    s_previous = previous;
    TallyAdAssignment::createInstance();
    return s_previous;
}

void TallyAdParser::destroyInstances()
{
    QMutexLocker lock(&s_mutex);
    s_current.reset();
    s_previous.reset();
}

bool TallyAdParser::isAdParserFinished()
{
    return instance()->adParsingPhase() > 0;
}

std::shared_ptr<TallyAdParser> TallyAdParser::chosenInstance()
{
    QMutexLocker lock(&s_mutex);
    const std::shared_ptr<TallyAdParser> current = currentLocked();
    // Before the first response the phase is 0, so the previous parser answers. It may be none,
    // and callers check for that.
    return current->adParsingPhase() > 0 ? current : s_previous;
}

std::shared_ptr<TallyAdHook> TallyAdParser::fastHookWithName(const QString &name)
{
    const std::shared_ptr<TallyAdParser> parser = chosenInstance();
    return parser ? parser->hookWithName(name) : nullptr;
}

std::shared_ptr<TallyAd> TallyAdParser::fastAdWithHook(const QString &hook, const QString &parentName)
{
    // The flag is read from the current parser even when the previous one answers.
    if (!instance()->internetAvailable())
        return nullptr;
    const std::shared_ptr<TallyAdParser> parser = chosenInstance();
    return parser ? parser->adWithHook(hook, parentName) : nullptr;
}

bool TallyAdParser::fastOfferWithHook(const QString &hook, TallyAdImpression &impression,
                                      TallyOfferContainer *container)
{
    if (!instance()->internetAvailable())
        return false;
    const std::shared_ptr<TallyAdParser> parser = chosenInstance();
    return parser && parser->offerWithHook(hook, impression, container);
}

QImage TallyAdParser::fastImageWithCode(int code)
{
    const std::shared_ptr<TallyAdParser> parser = chosenInstance();
    return parser ? parser->getImageWithCode(code) : QImage();
}

void TallyAdParser::parseData(const QByteArray &body)
{
    // shared_from_this needs the parser to be owned by a shared_ptr. The captured pointer keeps it
    // alive until the main-thread tasks run, even if recreateInstance has replaced it.
    const std::shared_ptr<TallyAdParser> self = shared_from_this();
    if (body.isEmpty()) {
        // The phase stays 0, so lookups keep going to the previous parser.
        foundation::runOnMainThread([self] { self->tellDelegate(&TallyAdDelegate::dataUnavailable); });
        return;
    }
    TallyAdContent content;
    const std::shared_ptr<TallyImageCache> images = TallyImageCache::instance();
    TallyAdTaggedFile response(content, images.get(),
                               {.endOfMessage = &storeContent, .error = [self] {
                                    foundation::runOnMainThread(
                                        [self] { self->tellDelegate(&TallyAdDelegate::dataUnavailable); });
                                }});
    // finishParsing is queued whether or not the error callback fired, so content read before an
    // error is still taken over.
    response.processTaggedFile(body);
    foundation::runOnMainThread([self, content = std::move(content)]() mutable { self->finishParsing(std::move(content)); });
}

void TallyAdParser::finishParsing(TallyAdContent content)
{
    m_content = std::move(content);
    // Phase 1 is what makes chosenInstance switch to this parser.
    m_adParsingPhase = 1;
    tellDelegate(&TallyAdDelegate::dataAvailable);
}

void TallyAdParser::tellDelegate(void (TallyAdDelegate::*news)())
{
    // A delegate that is gone reads as none through TallyAdDelegateRef, and nothing is called.
    if (TallyAdDelegate *delegate = adDelegate())
        (delegate->*news)();
}

std::shared_ptr<TallyAdHook> TallyAdParser::hookWithName(const QString &name)
{
    std::shared_ptr<TallyAdHook> hook = m_content.hookMap.value(name);
    // An unknown hook name falls back to the entry stored under the empty name.
    if (!hook)
        hook = m_content.hookMap.value(QStringLiteral(""));
    if (!hook || !hook->themeId().isValid())
        return nullptr;
    const std::shared_ptr<TallyAdTheme> theme = m_content.themeMap.value(hook->themeId().toInt());
    if (!theme)
        return nullptr;
    using Orientation = TallyAdTheme::Orientation;
    for (const Orientation orientation : {Orientation::Landscape, Orientation::Portrait}) {
        const qint64 imageId = theme->adImageId(orientation).toLongLong();
        // setAdImage stores the picture even when it is null. An id below 1 (as a qint32) counts
        // as no picture and is allowed; id 7 with no picture in memory or the cache rejects the
        // whole hook.
        theme->setAdImage(orientation, getImage(imageId));
        // A theme whose picture is missing cannot be drawn.
        if (qint32(imageId) >= 1 && theme->adImage(orientation).isNull())
            return nullptr;
    }
    // The theme is attached again on each call, with the pictures just looked up.
    hook->setAdTheme(theme);
    return hook;
}

std::shared_ptr<TallyAd> TallyAdParser::adWithHook(const QString &hook, const QString &parentName)
{
    const std::shared_ptr<TallyAdHook> found = hookWithName(hook);
    if (!found || !found->adBlockId().isValid() || !found->adTheme())
        return nullptr;
    const auto block = m_content.adBlockMap.find(found->adBlockId().toInt());
    if (block == m_content.adBlockMap.end() || block->isEmpty())
        return nullptr;
    std::shared_ptr<TallyAd> ad;
    // Each attempt also rotates the block. In a block [A, B] where the parent shows A, attempt 1
    // takes A and is refused, and attempt 2 gives B. When more than five ads of a block are all
    // shown, some are never tried.
    for (int attempt = 0; attempt < AdAttempts && !ad; ++attempt)
        ad = getAdFromAdBlock(*block, parentName);
    if (!ad)
        return nullptr;
    ad->setAdImage(getImage(ad->imageId().toLongLong()));
    // An ad without its picture is not shown.
    if (ad->adImage().isNull()) {
        // Not shown, so the parent may have it later.
        TallyAdAssignment::createInstance()->removeAd(ad.get(), parentName);
        return nullptr;
    }
    return ad;
}

std::shared_ptr<TallyAd> TallyAdParser::getAdFromAdBlock(QList<std::shared_ptr<TallyAd>> &ads,
                                                         const QString &parentName)
{
    if (ads.isEmpty())
        return nullptr;
    // The front ad moves to the back on every call, even when the assignment then refuses it.
    const std::shared_ptr<TallyAd> next = ads.takeFirst();
    ads.append(next);
    return TallyAdAssignment::createInstance()->assignAd(next, parentName);
}

bool TallyAdParser::offerWithHook(const QString &hook, TallyAdImpression &impression, TallyOfferContainer *container)
{
    const std::shared_ptr<TallyAdHook> found = hookWithName(hook);
    if (!found || !found->adBlockId().isValid())
        return false;
    const auto block = m_content.adBlockMap.find(found->adBlockId().toInt());
    return block != m_content.adBlockMap.end() && getOfferFromAdBlock(*block, impression, hook, container);
}

bool TallyAdParser::getOfferFromAdBlock(QList<std::shared_ptr<TallyAd>> &ads, TallyAdImpression &impression,
                                        const QString &hook, TallyOfferContainer *container)
{
    if (ads.isEmpty() || !container)
        return false;
    // Offers do not consult the assignment table; each call takes the next ad and rotates the
    // block.
    const std::shared_ptr<TallyAd> ad = ads.takeFirst();
    ads.append(ad);
    container->appName = ad->adText();
    container->appIcon = getImage(ad->imageId().toLongLong());
    container->referralUrl = TallyAdAddresses::webUrlForOffer(hook, *ad, impression);
    impression.updateWithAd(*ad);
    return true;
}

QImage TallyAdParser::getImageWithCode(int code)
{
    const auto found = m_content.imageCodeMap.constFind(code);
    return found == m_content.imageCodeMap.cend() ? QImage() : getImage(*found);
}

QImage TallyAdParser::getImage(qint64 imageId)
{
    const std::shared_ptr<TallyImageCache> cache = TallyImageCache::instance();
    const std::shared_ptr<TallyAdImage> image = m_content.imageMap.value(imageId);
    if (!image) {
        // A picture this response did not bring may be one the cache kept from an earlier one.
        return cache ? cache->get(imageId) : QImage();
    }
    if (cache)
        cache->setAsMostRecentlyUsed(imageId);
    // A picture found in memory is also marked in the cache through setAsMostRecentlyUsed.
    return image->image();
}

void TallyAdParser::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    m_content.encodeWithCoder(coder);
    // The phase is archived beside the content, so a parser read back keeps the phase it had when
    // stored.
    coder.encodeInt32(m_adParsingPhase, AdParsingPhaseKey);
}

foundation::CodingPtr TallyAdParser::createFromCoder(foundation::KeyedUnarchiver &coder)
{
    auto parser = std::make_shared<TallyAdParser>();
    parser->m_content = TallyAdContent::decodeFromCoder(coder);
    parser->m_adParsingPhase = coder.decodeInt32(AdParsingPhaseKey);
    parser->m_internetAvailable = false;
    return parser;
}
