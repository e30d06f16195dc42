/*
 * Holds a session's ad impressions as shared pointers, so later changes to an impression show when
 * the record is written. record refuses a null impression and refuses everything once
 * MAX_IMPRESSIONS are held. A pointer already in the log is accepted but not added again.
 * appendRecord and the coder methods write the list in insertion order.
 */
#include "analytics/session/TallyImpressionLog.h"

#include "analytics/ads/TallyAdImpression.h"
#include "analytics/report/TallyProtocolData.h"
#include "analytics/session/TallyLimits.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {
const QString AdLogKey = QStringLiteral("adLog");
}

bool TallyImpressionLog::record(const std::shared_ptr<TallyAdImpression> &impression)
{
    // Fullness is checked first, so once 1000 are held even an impression already in the log
    // returns false.
    if (!impression || m_impressions.size() >= TallyLimits::MAX_IMPRESSIONS)
        return false;
    // contains compares the pointers, so a distinct object with equal content would be appended
    // again.
    if (!m_impressions.contains(impression))
        m_impressions.append(impression);
    return true;
}

void TallyImpressionLog::appendRecord(QByteArray &data) const
{
    const quint16 count = TallyProtocolData::cappedCount(m_impressions.size());
    TallyProtocolData::appendUshort(count, data);
    for (quint16 i = 0; i < count; ++i)
        data.append(m_impressions.at(i)->data());
}

void TallyImpressionLog::encodeWithCoder(foundation::KeyedArchiver &coder) const
{
    QVariantList log;
    for (const auto &impression : m_impressions)
        log.append(foundation::codingValue(impression));
    coder.encodeObject(log, AdLogKey);
}

bool TallyImpressionLog::decodeFromCoder(foundation::KeyedUnarchiver &coder)
{
    const QVariant log = coder.decodeObject(AdLogKey);
    // A missing key reads as an empty log.
    if (log.isValid() && log.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant &entry : log.toList()) {
        const auto impression = foundation::codingObject<TallyAdImpression>(entry);
        if (!impression)
            return false;
        m_impressions.append(impression);
    }
    return true;
}
