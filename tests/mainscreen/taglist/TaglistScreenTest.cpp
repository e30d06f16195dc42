/*
 * Builds the subscription list as launch does and takes it down again after each test: a fake
 * reader service, a test account signed in to it, and the list controller in the split pane of a
 * shown window. SetUp points the Reader and Google endpoints at the fake server before the account
 * opens, so the account's requests and people's photos go there. The fixture watches the account's
 * status and its tag-refresh notification to record each new status strip text. A log sink gathers
 * lines that expectTableFollowsGroup searches for failed row-count checks. The helpers wait for
 * syncs, run animations to their end and turn rows into window points.
 */
#include "TaglistScreenTest.h"

#include "core/GRConfiguration.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "mainscreen/taglist/GRGroup.h"
#include "mainscreen/taglist/GRTaglistArrangement.h"
#include "mainscreen/taglist/GRiPadTagTableViewCell.h"
#include "net/Endpoints.h"
#include "platform/foundation/KeyValueChange.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/ui/controllers/ViewController.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItemStateIDs.h"
#include "reader/model/GRTag.h"
#include "support/TestAccount.h"

#include <QDir>
#include <QTest>

namespace {

// A sync that downloads the items of a realistic account, on a loaded machine.
constexpr int SyncTimeoutMs = 60000;

// The same constant is passed to addObserver and removeObserver, so both name the same key path.
const QString StatusKey = QStringLiteral("status");

} // namespace

void TaglistTestHost::presentChangePasswordForm(GRAccount *)
{
    ++changePasswordForms;
    auto *form = new ui::ViewController;
    form->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    split->presentModalViewController(form, true);
}

void TaglistScreenTest::SetUp()
{
    // Installed before anything else so lines logged while the screen is built are kept too;
    // TearDown removes it last.
    foundation::setLogSink([this](const QString &line) { logLines.append(line); });
    // Cleared at both ends of every test, so state IDs never start from the user ID of an earlier
    // test.
    GRItemStateIDs::setStateFullIDWithUserID({});
    reader = std::make_unique<testsupport::FakeGoogleReader>();
    // Must happen before openTestAccount, so the account's sign-in already goes to the fake
    // server.
    Endpoints::sharedInstance().setBaseURL(Endpoints::Reader, reader->server().baseUrl());
    // People's photos come from the Google web site: here the fake service too.
    Endpoints::sharedInstance().setBaseURL(Endpoints::Google, reader->server().baseUrl());
    account = testsupport::openTestAccount(Email, testsupport::FakeGoogleReader::DefaultPassword);
    ASSERT_NE(account, nullptr);
    // The configuration is a shared instance that outlives each fixture, so every setting the
    // tests depend on is set again here.
    GRConfiguration *configuration = GRConfiguration::sharedInstance();
    configuration->setShowingGroup(GRGroup::Subscriptions);
    configuration->setTagsShowType(0);
    configuration->setFeedSortType(0);
    configuration->setSynchronizeItems(false);

    // As the application delegate builds the main screen at launch.
    split = new GRSlideSplitViewController;
    // Gives presentChangePasswordForm a split to present its sheet on.
    host.split = split;
    list = new GRiPadTaglistController;
    list->setHost(&host);
    list->setAccount(account);
    split->setItemVC(new FakeReader);
    split->addVC(list, false);
    window.setRootViewController(split);
    window.show();
    // Lets the first layout's animations end before a test looks at the rows.
    settle();

    // Old and New are both asked for because observeValueForKeyPath hands the old status to
    // statusChanged.
    account->addObserver(this, StatusKey, foundation::KeyValueObservingOption::New | foundation::KeyValueObservingOption::Old);
    m_checkingToken = foundation::NotificationCenter::defaultCenter().addObserver(
        GRAccount::TagStartRefreshNotification, account, [this](const foundation::Notification &) { recordStrip(); });
}

void TaglistScreenTest::TearDown()
{
    // If an ASSERT in SetUp failed, SetUp stopped early, so account and list may still be null and
    // the token still 0.
    statusChanged = {}; // it may hold the finished test's locals
    foundation::NotificationCenter::defaultCenter().removeObserver(m_checkingToken);
    if (account)
        account->removeObserver(this, StatusKey);
    // Detaches the account from the list before the split is deleted.
    if (list)
        list->setAccount(nullptr);
    delete split;
    testsupport::removeTestAccount(Email);
    GRItemStateIDs::setStateFullIDWithUserID({});
    reader.reset();
    foundation::setLogSink({});
}

bool TaglistScreenTest::refresh()
{
    list->clickedRefreshButton();
    return waitForSyncEnd();
}

bool TaglistScreenTest::run()
{
    account->run();
    return waitForSyncEnd();
}

bool TaglistScreenTest::waitForSyncEnd()
{
    // Between two requests of the chain the account is idle only inside one call, never when the
    // event loop looks.
    const bool ended = QTest::qWaitFor([this] { return account->status() == GRAccount::Idle; }, SyncTimeoutMs);
    settle();
    // A sync counts as ended well only if it also put up no alert.
    return ended && alerts.shown.isEmpty();
}

void TaglistScreenTest::settle()
{
    driver.settle();
}

void TaglistScreenTest::observeValueForKeyPath(const QString &, foundation::Observable *,
                                               const foundation::KeyValueChange &change, void *)
{
    recordStrip();
    if (statusChanged)
        statusChanged(change.oldValue.toInt());
}

void TaglistScreenTest::recordStrip()
{
    const QString text = list->statusView()->textLabel()->text();
    // Only changes are kept: for example the texts "A", "A", "B" are recorded as "A", "B".
    if (stripTexts.isEmpty() || stripTexts.last() != text)
        stripTexts.append(text);
}

GRTag *TaglistScreenTest::tag(const QString &id) const
{
    return account->getTagById(id);
}

GRGroup *TaglistScreenTest::showingGroup() const
{
    return list->groupAtSection(showingSection());
}

int TaglistScreenTest::showingSection() const
{
    // The section is taken from the configuration's showing group, not from what the table shows.
    return GRiPadTaglistController::sectionForGroup(GRConfiguration::sharedInstance()->showingGroup());
}

GRiPadTagTableViewCell *TaglistScreenTest::cellAt(int section, int row) const
{
    return static_cast<GRiPadTagTableViewCell *>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath(section, row)));
}

QPoint TaglistScreenTest::pointOnRow(int section, int row, qreal x) const
{
    ui::TableView *table = list->tableView();
    // The row is scrolled into view first so it has a cell; the rect is in content coordinates, so
    // the offset is subtracted (row at y 900 with offset 600 gives 300 in the table).
    table->scrollToRowAtIndexPath(ui::IndexPath(section, row), ui::TableViewScrollPosition::Middle, false);
    const QRectF rect = table->rectForRowAtIndexPath(ui::IndexPath(section, row));
    const QPointF inTable(rect.x() + x, rect.center().y());
    return table->mapTo(&window, (inTable - table->contentOffset()).toPoint());
}

QPoint TaglistScreenTest::pointInList(QPointF point) const
{
    return list->view()->mapTo(&window, point.toPoint());
}

FakeItemList *TaglistScreenTest::itemList() const
{
    return static_cast<FakeItemList *>(split->itemListVC());
}

QStringList TaglistScreenTest::rows(const GRGroup *group)
{
    QStringList titles;
    for (int i = 0; i < group->elements().size(); ++i)
        titles.append((group->rowParentAtIndex(i) ? QStringLiteral("  ") : QString()) + group->elements()[i]->title());
    return titles;
}

QStringList TaglistScreenTest::rebuiltSubscriptionRows() const
{
    GRGroup rebuilt;
    // A fresh group built from the arrangement, to compare with the live group that the list
    // changes row by row.
    rebuilt.insertRows(GRTaglistArrangement(account).arrangedSubscriptionsWithMode(GRTaglistArrangement::OpenFoldersOnly));
    return rows(&rebuilt);
}

void TaglistScreenTest::expectTableFollowsGroup(const std::string &step)
{
    SCOPED_TRACE(step);
    settle();
    ui::TableView *table = list->tableView();
    const int showing = showingSection();
    ASSERT_EQ(table->numberOfSections(), 3);
    for (int section = 0; section < 3; ++section) {
        const qsizetype expected = section == showing ? list->groupAtSection(section)->elements().size() : 0;
        EXPECT_EQ(table->numberOfRowsInSection(section), expected) << "section " << section;
    }
    // Page by page through the whole list, each row on screen against its group element.
    const GRGroup *group = showingGroup();
    const QPointF offset = table->contentOffset();
    const qreal page = table->bounds().height();
    // With 2500 points of content and a 1000-point page, the offsets visited are 0, 1000 and then
    // 1500; content shorter than a page gives a single pass at 0.
    const qreal lastOffset = std::max<qreal>(0, table->contentSize().height() - page);
    for (qreal y = 0;; y = std::min(y + page, lastOffset)) {
        table->setContentOffset(QPointF(0, y), false);
        table->layoutIfNeeded();
        const QList<ui::IndexPath> visible = table->indexPathsForVisibleRows();
        EXPECT_EQ(visible.isEmpty(), group->elements().isEmpty());
        for (const ui::IndexPath &path : visible) {
            ASSERT_EQ(path.section, showing);
            const GRiPadTagTableViewCell *cell = cellAt(path.section, path.row);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->aTag(), group->tagForTagAtIndex(path.row)) << "row " << path.row;
        }
        if (y >= lastOffset)
            break;
    }
    // Puts back the scroll position the test had before the paging.
    table->setContentOffset(offset, false);
    const QStringList mismatches = logLines.filter(QStringLiteral("do not match"));
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join('\n').toStdString();
    // Cleared so the next call sees only mismatches logged after this step.
    logLines.clear();
}
