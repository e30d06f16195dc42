/*
 * Helpers for the editing tests. SetUp seeds a small account in the custom sort order and checks
 * the rows of its first sync. The other members find tags and rows by title and turn ordering
 * strings of 8-character sort ids back into titles. edits() describes each edit the service
 * received as one line. tap() goes through the window and settles afterwards, so checks always see
 * the finished state.
 */
#include "TaglistEditingTest.h"

#include "core/GRConfiguration.h"
#include "mainscreen/taglist/GRGroup.h"
#include "platform/ui/controls/Button.h"
#include "reader/GRAccount.h"
#include "reader/model/GRTag.h"
#include "support/SimulatedMouse.h"

#include <QTest>

namespace {

// How long edits() waits for the service to receive the requested number of edits.
constexpr int EditTimeoutMs = 10000;

} // namespace

void TaglistEditingTest::SetUp()
{
    TaglistScreenTest::SetUp();
    // Sort type 2 is the one under which rows show grips; the moves test switches to 1 to take
    // them away.
    GRConfiguration::sharedInstance()->setFeedSortType(2);
    reader->addSubscription("feed/http://a1.example/rss", "A1", {"Alpha"});
    reader->addSubscription("feed/http://a2.example/rss", "A2", {"Alpha"});
    reader->addSubscription("feed/http://b1.example/rss", "B1", {"Beta"});
    reader->addSubscription("feed/http://g1.example/rss", "G1", {"Gamma"});
    reader->addSubscription("feed/http://t1.example/rss", "T1");
    reader->addSubscription("feed/http://t2.example/rss", "T2");
    reader->addRecommendation("feed/http://r1.example/atom", "R1");
    ASSERT_TRUE(run());
    // After the first sync every folder is closed and the recommended sources node comes first.
    ASSERT_EQ(subscriptionRows(), (QStringList{"Recommended sources", "Alpha", "Beta", "Gamma", "T1", "T2"}));
}

void TaglistEditingTest::openFolders(const QStringList &titles)
{
    for (const QString &title : titles)
        titled(title)->setIsExpand(true);
    // The expand flags are set on the model directly, so the list is told to rebuild and then
    // settled.
    list->subscriptionsDidChange();
    settle();
}

GRTag *TaglistEditingTest::titled(const QString &title) const
{
    // Returns the first tag with that title, or nullptr when none matches; every title in this
    // account is unique.
    for (GRTag *each : account->tags())
        if (each->title() == title)
            return each;
    return nullptr;
}

int TaglistEditingTest::rowOf(const QString &title) const
{
    return list->subscriptionsGroup()->indexOfElement(titled(title), nullptr);
}

QStringList TaglistEditingTest::order(const QString &ordering) const
{
    QMap<QString, QString> titles;
    for (GRTag *each : account->tags())
        titles.insert(each->sortid(), each->title());
    QStringList result;
    // The ordering is read in 8-character sort ids, and a trailing partial id is ignored. For
    // example, 16 characters give two titles, and an id no tag carries gives "?".
    for (int at = 0; at + 8 <= ordering.size(); at += 8)
        result << titles.value(ordering.mid(at, 8), QStringLiteral("?"));
    return result;
}

QStringList TaglistEditingTest::rootOrder() const
{
    return order(account->rootSubscriptionOrdering());
}

QStringList TaglistEditingTest::folderOrder(const QString &title) const
{
    return order(titled(title)->subscriptionOrdering());
}

QStringList TaglistEditingTest::subscriptionRows() const
{
    return rows(list->subscriptionsGroup());
}

QStringList TaglistEditingTest::edits(int count) const
{
    // A shortfall shows in the comparison that follows.
    static_cast<void>(QTest::qWaitFor([&] { return reader->edits().size() >= count; }, EditTimeoutMs));
    // Rewrites streams such as user/<id>/label/Alpha to label/Alpha.
    const QString labels = QStringLiteral("user/%1/label/").arg(reader->userId());
    QStringList described;
    for (const QVariantMap &edit : reader->edits()) {
        QString line = edit.value("ac").toString();
        // The line starts with the "ac" field, or with the last path segment when that field is
        // empty. Then come the stream, and each present field in the order a, r, t, dest. For
        // example, ac "edit" with an r label gives "edit feed/… r=label/Alpha".
        if (line.isEmpty())
            line = edit.value("path").toString().section('/', -1);
        line += " " + edit.value("s").toString();
        for (const char *field : {"a", "r", "t", "dest"})
            if (edit.contains(field))
                line += QStringLiteral(" %1=%2").arg(field, edit.value(field).toString());
        described << line.replace(labels, QStringLiteral("label/"));
    }
    return described;
}

void TaglistEditingTest::tap(QPoint point)
{
    SimulatedMouse(&window).tap(point);
    settle();
}

void TaglistEditingTest::tapRow(int row, qreal x)
{
    tap(pointOnRow(2, row, x));
}

void TaglistEditingTest::setEditing(bool editing)
{
    // Each tap of the button toggles editing, so it is tapped only when the current state differs
    // from the wanted one.
    if (list->tableView()->isEditing() != editing)
        tap(pointInList(list->header()->editButton()->frame().center()));
}
