#pragma once

#include "platform/store/ObservableObject.h"
#include "reader/model/GRPicture.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class GRContent;
class GRTag;

namespace store {
class Context;
}

// One article of a stream, stored as the entity "Item", built from one item object of a
// stream contents reply. The user's state flags are memberships of the state stream ids in
// its categories; the summary and full text live in its Content.
class GRItem : public store::ObservableObject {
public:
    enum TextStatus { FullContent = 0, SummaryOnly = 1, FullTextLoading = 2, FullTextStored = 3, FullTextFailed = 4 };
    enum PictureStatus { PicturesNotFetched = 0, NoPictureSaved = 1, PicturesSaved = 3 };

    static const QString NoContentHtml;
    static const QString UnknownTitle;
    static const QString NoThumbPicture;
    // Posted with {"item": GRItem *} when an item is about to be deleted.
    static const QString ParpareForDeletionNotification;

    // A new item and its Content in the owner tag's context, filled from the item object;
    // the tag does not take it here.
    static GRItem *createWithDic(const QVariantMap &object, GRTag *ownerTag);
    // Refreshes the categories, crawl time, comments and note of an existing item.
    void updateWithDic(const QVariantMap &object, GRTag *sourceTag);
    // The ids that begin with "user/": the user's labels and states.
    static QSet<QString> googleReadCategories(const QVariantList &ids);

    // Stored values.
    QString id() const;
    QString title() const;
    QString link() const;
    QString author() const;
    QString source_title() const;
    QString source_streamid() const;
    QString source_link() const;
    qint64 published() const;
    QVariantList comments() const;
    QString pureSummary() const;
    QString thumbPictureName() const;
    // Announces "thumbPictureName" (list cells show the thumbnail).
    void setThumbPictureName(const QString &name);
    qint64 textStatus() const;
    void setTextStatus(qint64 status);
    qint64 pictureStatus() const;
    void setPictureStatus(qint64 status);
    QVariantMap timeStamps() const;

    // State flags.
    QSet<QString> categories() const;
    void setCategories(const QSet<QString> &categories);
    bool read() const;
    bool keptUnread() const;
    bool starred() const;
    bool shared() const;
    bool liked() const;
    bool fresh() const;
    bool note() const;
    void setRead(bool value);
    void setKeptUnread(bool value);
    void setStarred(bool value);
    void setShared(bool value);
    void setLiked(bool value);
    void setFresh(bool value);
    // Does nothing until the user's state ids are known.
    void setNote(bool value);
    void addCategoriesObject(const QString &streamId);
    void removeCategoriesObject(const QString &streamId);
    // The flag key of a state id ("read", "keptUnread", "starred", "shared", "fresh"), or null.
    static QString keyByID(const QString &streamId);
    // The keys of the ids only in the new set, then of those only in the old one.
    static QStringList changedKeysFrom(const QSet<QString> &oldIds, const QSet<QString> &newIds);
    static QSet<GRTag *> categoriesByIds(const QStringList &ids);

    // Content and crawl times.
    GRContent *content() const;
    QString summary() const;
    void setSummary(const QString &summary);
    QString fullText() const;
    void setFullText(const QString &fullText);
    QString currentTimeStampForTag(const GRTag *tag) const;
    // The same stamp in milliseconds, written either way: whole (the service's crawl times) or with
    // decimals (the reader's own stamps when the user stars, shares or keeps an item unread).
    std::optional<qint64> timeStampMsecForTag(const GRTag *tag) const;
    void setTimeStamp(const QString &crawlTime, const QString &tagId);

    // Tags.
    QSet<GRTag *> parentTags() const;
    void addParentTagsObject(GRTag *tag);
    void removeParentTagsObject(GRTag *tag);
    void addParentTags(const QSet<GRTag *> &tags);
    void removeParentTags(const QSet<GRTag *> &tags);

    // Life and lookup.
    bool hasDeleted() const { return m_hasDeleted; }
    void setHasDeleted(bool deleted);
    bool isMemoryObject() const;
    static void addReadItemWhileSyncing(const store::ObjectId &id);
    static void removeReadItemWhileSyncing(const store::ObjectId &id);
    static bool isItemReadItemWhileSyncing(const store::ObjectId &id);
    // Items of the account's store with that id.
    static QList<GRItem *> fetchItemsById(const QString &id);
    static GRItem *fetchItemById(const QString &id, GRTag *source, store::Context *context);
    // "yyyy-MM-dd'T'HH:mm:ss" in UTC; invalid for an empty or malformed string.
    static QDateTime dateWithString(const QString &string);

    // Pictures: the saved ones (with a file) and every one the summary names.
    QList<GRPictureRef> pictures() const;
    void addPicturesObject(const GRPictureRef &picture);
    void removePicturesObject(const GRPictureRef &picture);
    void addPictures(const QList<GRPictureRef> &pictures);
    void removePictures(const QList<GRPictureRef> &pictures);
    QList<GRPictureRef> allPictures() const;
    QList<GRPictureRef> picturesForEmpty() const;
    GRPictureRef pictureBySrcFromSavedPictures(const QString &src) const;
    GRPictureRef pictureBySrcFromAllPictures(const QString &src) const;
    GRPictureRef pictureByHref(const QString &href) const;
    QList<GRPictureRef> imagesFromHtml(const QString &html) const;
    QString localHtmlFromHtml(const QString &html) const;
    static void removeContentsFromHtml(const QStringList &contents, QString &html);
    // Forgets every picture file (the files stay on disk).
    void removeAllPictureFiles();
    // Forgets picture files and the thumbnail when they are gone from the disk.
    void verifyImagesWithPath();
    // Removes from the disk, off the calling thread, the picture files and the thumbnail the item
    // had when it was deleted.
    void deleteSavedImages();

    QVariant valueForKey(const QString &key) const override;

protected:
    void willSave() override;
    // The item's files go only once its deletion is saved: a deletion never saved (an import
    // cancelled or superseded) leaves them to the item that stays.
    void prepareForDeletion() override;
    void didSave() override;
    void willTurnIntoFault() override;

private:
    void setFlag(const QString &stateId, bool value, const QString &announcedKey);
    void setCategoriesQuietly(const QSet<QString> &categories);
    void changeParentTags(const QSet<GRTag *> &tags, bool add);
    void changePictures(const QList<GRPictureRef> &pictures, bool add);
    QList<GRPictureRef> &savedPictures() const;
    void storePictures();
    static QString summaryOf(const QVariantMap &object);

    bool m_hasDeleted = false;
    mutable bool m_picturesLoaded = false;
    mutable QList<GRPictureRef> m_pictures;
    mutable bool m_allPicturesFound = false;
    mutable QList<GRPictureRef> m_allPictures;
    // The picture and thumbnail file names the item had when it was deleted.
    QStringList m_pictureFilesAtDeletion;
    QString m_thumbnailAtDeletion;
};

Q_DECLARE_METATYPE(GRItem *)
