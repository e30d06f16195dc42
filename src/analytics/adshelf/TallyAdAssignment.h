#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <memory>

class QObject;
class TallyAd;
class TallyAdView;

// Which ads and which banners belong to which parent (a host view, named by its description
// text), so that a parent never shows one ad twice and asking again for a hook in the same parent
// gives the banner already made. Made anew at every session start. Main thread, but for the
// shared instance.
class TallyAdAssignment {
public:
    // The name of a parent: its class and address, so each host object is a parent of its own.
    static QString parentNameOf(const QObject *parent);

    static std::shared_ptr<TallyAdAssignment> createInstance();
    static std::shared_ptr<TallyAdAssignment> instance();
    static std::shared_ptr<TallyAdAssignment> recreateInstance();
    static void destroyInstance();

    // The ad, recorded under the parent; none when the parent already has an ad of that id.
    // Without a parent name (or an ad id) nothing is recorded and the ad is given back.
    std::shared_ptr<TallyAd> assignAd(std::shared_ptr<TallyAd> ad, const QString &parentName);
    void removeAd(const TallyAd *ad, const QString &parentName);
    void removeAdsOnParentName(const QString &parentName);

    // The first banner of a hook stays; the banner is followed, not kept alive: once it is
    // gone, the hook has none.
    void assignBanner(TallyAdView *banner, const QString &hook, const QString &parentName);
    TallyAdView *assignedBanner(const QString &hook, const QString &parentName);
    void unassignBanner(const QString &hook, const QString &parentName);

private:
    QHash<QString, QSet<qint64>> m_adAssignmentMap;
    QHash<QString, QHash<QString, QPointer<TallyAdView>>> m_bannerAssignmentMap;
};
