#pragma once

#include "platform/foundation/Observable.h"

#include <QList>
#include <QString>

class GRTag;

// One group of the subscription list (Home, People you follow, Subscriptions): its title, its
// type, the key of its stored expanded flag, and the flat list of tags it shows as rows. The list
// is a flattened tree: a root tag (one without parents) may be followed by its children, which run
// up to the next root. The group answers where a row sits in that tree, where given tags are, and
// where new tags belong in the user's order — writing a new tag's sort id into the account's
// ordering strings so that the order survives the next sync.
//
// The group never fetches tags and never builds its list itself: the subscription list fills it.
// Each row remembers the folder it sits under, so that a feed listed in two folders is found in
// the right one. "elements" insertions and removals by index are announced to observers.
class GRGroup : public foundation::Observable {
public:
    // The group types, which are also the configuration's "showingGroup" values.
    enum Type { Subscriptions = 0, Home = 1, PeopleYouFollow = 2 };
    static constexpr int NotFound = -1;
    static inline const QString ElementsKey = QStringLiteral("elements");

    GRGroup() = default;

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    QString isExpandKey() const { return m_isExpandKey; }
    void setIsExpandKey(const QString &key) { m_isExpandKey = key; }
    // The flag lives in the current account's settings, under isExpandKey().
    bool isExpand() const;
    // Writes only a changed flag.
    void setIsExpand(bool expand);

    const QList<GRTag *> &elements() const { return m_elements; }
    // The folder the row sits under; null for a top-level row.
    GRTag *rowParentAtIndex(int index) const { return index >= 0 && index < m_rowParents.size() ? m_rowParents[index] : nullptr; }
    // Each tag lands at its index (ascending indexes, one per tag), as a row under `parent`.
    void insertElements(const QList<GRTag *> &tags, const QList<int> &indexes, GRTag *parent = nullptr);
    // Fills the emptied group with a flattened tree: a tag with parents sits under the top-level
    // row above it when that row's tag holds it.
    void insertRows(const QList<GRTag *> &rows);
    void removeElementsAtIndexes(const QList<int> &indexes);
    void removeAllElements();

    // Navigation; null outside the list.
    GRTag *tagForTagAtIndex(int index) const;
    GRTag *nextChildForTagAtIndex(int index) const;
    GRTag *nextRootTagForTagAtIndex(int index) const;
    GRTag *parentTagForTagAtIndex(int index) const;

    // Lookup. Without a parent, the first row of each tag; with one, the rows under that parent.
    int indexOfElement(GRTag *tag, GRTag *parent) const;
    QList<int> indexesOfElements(const QList<GRTag *> &tags, GRTag *parent) const;
    // The top-level rows of the tags.
    QList<int> indexesOfRootElements(const QList<GRTag *> &tags) const;
    // Every row of the tags, wherever they sit.
    QList<int> indexesOfAllElements(const QList<GRTag *> &tags) const;

    // Where the new tags (none of them in the list yet) belong: one ascending index per tag, the
    // final positions after their insertion, and `tags` sorted to match them, ready for
    // insertElements. With a parent they go among its children (nothing when the parent is not
    // listed). `byName` forces the name order (the account's first sort). The account's ordering
    // strings take the sort ids they lack.
    QList<int> indexesForInsertionOfElements(QList<GRTag *> &tags, GRTag *parent, bool byName);

    QVariant valueForKey(const QString &key) const override;

private:
    QList<int> indexesForNewRoots(QList<GRTag *> &tags, bool byName);
    QList<int> indexesForNewChildren(QList<GRTag *> &tags, GRTag *parent, bool byName);
    bool sortsByName(bool byName) const;

    QString m_title;
    QString m_isExpandKey;
    int m_type = Subscriptions;
    QList<GRTag *> m_elements;
    QList<GRTag *> m_rowParents;
};
