#pragma once

#include <QByteArray>
#include <QList>
#include <memory>

class TallyAdImpression;
namespace foundation {
class KeyedArchiver;
class KeyedUnarchiver;
}

// The ad impressions of one session, at most a thousand. An impression is logged once; its
// later updates show in the log because the log keeps the impression itself.
class TallyImpressionLog {
public:
    // Whether the log has room for it (it may be there already).
    bool record(const std::shared_ptr<TallyAdImpression> &impression);
    const QList<std::shared_ptr<TallyAdImpression>> &impressions() const { return m_impressions; }

    // Fields 28 and 29 of the session record.
    void appendRecord(QByteArray &data) const;

    void encodeWithCoder(foundation::KeyedArchiver &coder) const;
    // False when an archived entry is not an impression.
    bool decodeFromCoder(foundation::KeyedUnarchiver &coder);

private:
    QList<std::shared_ptr<TallyAdImpression>> m_impressions;
};
