#pragma once

#include "TaglistScreenTest.h"

#include <QMap>
#include <QStringList>

// The subscription list over a small account whose order is easy to follow, in the custom sort
// order: three folders (Alpha with A1 and A2, Beta with B1, Gamma with G1), two feeds at the top
// level (T1, T2), one recommended feed, all folders closed after the first sync.
class TaglistEditingTest : public TaglistScreenTest {
protected:
    void SetUp() override;

    // Opens folders by title, as a tap on their triangles would.
    void openFolders(const QStringList &titles);
    GRTag *titled(const QString &title) const;
    int rowOf(const QString &title) const;
    // The titles of the tags whose sort ids make up an ordering string, in order.
    QStringList order(const QString &ordering) const;
    QStringList rootOrder() const;
    QStringList folderOrder(const QString &title) const;
    // The Subscriptions rows: "title" at the top level, "  title" under a folder.
    QStringList subscriptionRows() const;

    // The edits the service received, as "action stream a=… r=… t=…" with labels by name; waits
    // until there are at least `count` of them.
    QStringList edits(int count = 0) const;

    void tap(QPoint point);
    void tapRow(int row, qreal x = 150);
    void setEditing(bool editing);
};
