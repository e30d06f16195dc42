#pragma once

#include "platform/store/ObservableObject.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantMap>

class GRTag;

// One Google account: its stored record (entity "Account") in the account's own store. The
// process has one current account at a time. Main thread only.
//
// This is the part of the account the tags and items rely on; the sign-in, the lists and the
// account's other duties join it.
class GRAccount : public store::ObservableObject {
public:
    // Null before the first load and while no account is configured.
    static GRAccount *currentAccount();
    // Saves the old account's store and opens the configured one; null when none is configured
    // or its store cannot be opened.
    static GRAccount *reloadCurrentAccount();

    QString userid() const;
    // Also publishes the user's state ids when the id is not empty.
    void setUserid(const QString &userid);
    quint32 latestSortId() const;
    void setLatestSortId(quint32 sortId);

    QSet<GRTag *> tags() const;
    // Tags must have their id.
    void addTagsObject(GRTag *tag);
    GRTag *getTagById(const QString &id);

    GRTag *stateAllItems();
    GRTag *stateRecommendedSources();
    GRTag *stateKeptUnread();
    GRTag *stateStarred();
    GRTag *stateShared();
    GRTag *stateNotes();
    GRTag *statePeopleYouFollow();
    GRTag *stateComments();
    QSet<GRTag *> insusceptibleStates();
    QSet<GRTag *> subscriptions() const;

    // Learns the user id from a label or state id.
    void setUserIDFromLabelID(const QString &id);
    // The next eight-digit sortid.
    QString sortidForTag(GRTag *tag);

    // The tag change record (set by the tags, cleared by its observer); announced on every call.
    QVariantMap tagChangeInfo() const { return m_tagChangeInfo; }
    void setTagChangeInfo(const QVariantMap &info);

    // Cache folders of the offline pictures, made on first use.
    QString pathForDownloadedImage(const QString &fileName);
    QString pathForDownloadedThumbImage(const QString &fileName);

    QVariant valueForKey(const QString &key) const override;

private:
    GRTag *stateTag(GRTag *&field, const QString &shortId, qint64 type);
    QString cacheFolder(const QString &subDirectory) const;

    QVariantMap m_tagChangeInfo;
    QHash<QString, GRTag *> m_cachedTags;
    GRTag *m_stateAllItems = nullptr;
    GRTag *m_stateRecommendedSources = nullptr;
    GRTag *m_stateKeptUnread = nullptr;
    GRTag *m_stateStarred = nullptr;
    GRTag *m_stateShared = nullptr;
    GRTag *m_stateNotes = nullptr;
    GRTag *m_statePeopleYouFollow = nullptr;
    GRTag *m_stateComments = nullptr;
};
