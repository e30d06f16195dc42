/*
 * Keeps one process-wide assignment table behind a mutex and records, per parent name, which ad
 * ids that parent shows and which banner serves each hook. parentNameOf makes the name from the
 * class name and the address, so two live hosts never share one. assignAd and removeAd add and
 * drop ids in the parent's set, and assignedBanner drops hook entries whose banner has been
 * destroyed. The static functions lock only to read or swap the shared pointer; the table methods
 * take no lock.
 */
#include "analytics/adshelf/TallyAdAssignment.h"

#include "analytics/ads/TallyAd.h"
#include "analytics/adviews/TallyAdView.h"

#include <QMutex>

namespace {
QMutex s_mutex;
std::shared_ptr<TallyAdAssignment> s_instance;
} // namespace

QString TallyAdAssignment::parentNameOf(const QObject *parent)
{
    if (!parent)
        return {};
    // Example: a QWidget at 0x7f00 gives "<QWidget: 0x7f00>", in lowercase hex with no padding
    // because the field width is 0.
    return QStringLiteral("<%1: 0x%2>")
        .arg(QString::fromLatin1(parent->metaObject()->className()))
        .arg(quintptr(parent), 0, 16);
}

std::shared_ptr<TallyAdAssignment> TallyAdAssignment::createInstance()
{
    QMutexLocker lock(&s_mutex);
    // An existing table is kept, so every caller shares it until recreateInstance or
    // destroyInstance replaces it.
    if (!s_instance)
        s_instance = std::make_shared<TallyAdAssignment>();
    return s_instance;
}

std::shared_ptr<TallyAdAssignment> TallyAdAssignment::instance()
{
    QMutexLocker lock(&s_mutex);
    return s_instance;
}

std::shared_ptr<TallyAdAssignment> TallyAdAssignment::recreateInstance()
{
    // Destroy and create each take the lock on their own, and holders of the old pointer keep the
    // old table alive until they drop it.
    destroyInstance();
    return createInstance();
}

void TallyAdAssignment::destroyInstance()
{
    QMutexLocker lock(&s_mutex);
    s_instance.reset();
}

std::shared_ptr<TallyAd> TallyAdAssignment::assignAd(std::shared_ptr<TallyAd> ad, const QString &parentName)
{
    if (!ad || parentName.isNull() || !ad->adId().isValid())
        return ad;
    // operator[] makes an empty set for a parent name not seen before, so that parent's first ad
    // is always recorded.
    QSet<qint64> &assigned = m_adAssignmentMap[parentName];
    const qint64 adId = ad->adId().toLongLong();
    // A duplicate returns none and leaves the set unchanged; the parser then moves on to the
    // block's next ad.
    if (assigned.contains(adId))
        return nullptr;
    assigned.insert(adId);
    return ad;
}

void TallyAdAssignment::removeAd(const TallyAd *ad, const QString &parentName)
{
    if (!ad || parentName.isNull() || !ad->adId().isValid())
        return;
    const auto assigned = m_adAssignmentMap.find(parentName);
    if (assigned != m_adAssignmentMap.end())
        assigned->remove(ad->adId().toLongLong());
}

void TallyAdAssignment::removeAdsOnParentName(const QString &parentName)
{
    // The parent's set is replaced with an empty one rather than erased, so the name stays in the
    // map.
    if (!parentName.isNull())
        m_adAssignmentMap.insert(parentName, {});
}

void TallyAdAssignment::assignBanner(TallyAdView *banner, const QString &hook, const QString &parentName)
{
    // A live banner already on the hook wins. Asking assignedBanner here also drops a dead entry,
    // so a new banner can take a hook whose old one was destroyed.
    if (!banner || hook.isNull() || parentName.isNull() || assignedBanner(hook, parentName))
        return;
    m_bannerAssignmentMap[parentName].insert(hook, banner);
}

TallyAdView *TallyAdAssignment::assignedBanner(const QString &hook, const QString &parentName)
{
    const auto banners = m_bannerAssignmentMap.find(parentName);
    if (banners == m_bannerAssignmentMap.end())
        return nullptr;
    const auto banner = banners->find(hook);
    if (banner == banners->end())
        return nullptr;
    // The QPointer reads null once the view is destroyed. Erasing the entry keeps dead hooks out
    // of the map.
    if (!*banner) {
        banners->erase(banner);
        return nullptr;
    }
    return *banner;
}

void TallyAdAssignment::unassignBanner(const QString &hook, const QString &parentName)
{
    const auto banners = m_bannerAssignmentMap.find(parentName);
    if (banners != m_bannerAssignmentMap.end())
        banners->remove(hook);
}
