/*
 * Tests the GRErrorManager singleton: alert display through RecordingErrorAlertPresenter, which
 * installs itself as the manager's presenter while it lives, and the lookups of titles by request
 * type and messages by error. showAlertWithError drops a new alert while one is up. isShow stays
 * true until the presenter runs its dismissal callback.
 */
#include "reader/RecordingErrorAlertPresenter.h"

#include "platform/foundation/Log.h"
#include "reader/GRErrorManager.h"

#include <gtest/gtest.h>

namespace {

// The message given for errors without a specific entry. It must match the table text character
// for character.
const QString kOperationFailed =
    QStringLiteral("Sorry, Your operation could not be made, an unknown connection error occured.");

} // namespace

TEST(GRErrorManager, ShowsOneAlertAtATime)
{
    RecordingErrorAlertPresenter presenter;
    GRErrorManager &manager = GRErrorManager::sharedInstance();
    // NotConnectedToInternet selects the connectivity message, and request type 2 selects the
    // subscription-list title.
    const foundation::Error offline("NSURLErrorDomain", foundation::Error::NotConnectedToInternet);

    manager.showAlertWithError(offline, 2);
    manager.showAlertWithError(offline, 3); // lost: the first is still up
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].title, "Sync Subscription List Failed");
    EXPECT_EQ(presenter.shown[0].message, "Please make sure that you have internet connectivity and try again later.");
    EXPECT_EQ(presenter.shown[0].button, "OK");
    EXPECT_TRUE(manager.isShow());

    // dismiss runs the stored callback, which clears isShow so the next error is displayed.
    presenter.dismiss();
    EXPECT_FALSE(manager.isShow());
    manager.showAlertWithError(foundation::Error("http", 503), 5);
    ASSERT_EQ(presenter.shown.size(), 2u);
    // Request type 5 has no title, so the alert is shown with a null title.
    EXPECT_TRUE(presenter.shown[1].title.isNull()); // unread counts have no title
    EXPECT_EQ(presenter.shown[1].message, kOperationFailed);
}

TEST(GRErrorManager, MessagesComeFromTheStringsTableByCode)
{
    EXPECT_EQ(GRErrorManager::messageForError(foundation::Error("NSURLErrorDomain", -1001)), "Please try again later.");
    EXPECT_EQ(GRErrorManager::messageForError(foundation::Error("NSURLErrorDomain", -1004)), kOperationFailed);
    EXPECT_EQ(GRErrorManager::messageForError(foundation::Error("http", 403)), kOperationFailed);
}

TEST(GRErrorManager, TitlesByRequestType)
{
    const std::pair<int, const char *> titles[] = {
        {1, "Cannot Sign into Google Reader"},  {2, "Sync Subscription List Failed"},
        {4, "Sync Subscription List Failed"},   {3, "Sync Friend List Failed"},
        {11, "Cannot Open Page"},               {17, "Refresh Items Failed"},
        {18, "Refresh Items Failed"},           {20, "Load More Items Failed"},
        {34, "Subscribe Failed"},               {305, "Mark Item as Read or Unread Failed"},
        {306, "Mark Item as Starred or Unstarred Failed"}, {307, "Mark Item as Shared or Unshared Failed"},
        {308, "Send Note Failed"},
    };
    // Types 2 and 4, and also 17 and 18, share a title.
    for (const auto &[type, title] : titles)
        EXPECT_EQ(GRErrorManager::titleForRequestType(type), title) << type;
    // Types without an entry give a null QString, not an empty one.
    for (int type : {0, 5, 12, 33})
        EXPECT_TRUE(GRErrorManager::titleForRequestType(type).isNull()) << type;
}

// With no presenter, the alert only goes to the log as "Alert: <title>: <message>". isShow stays
// false, since no dismissal would ever come to reset it.
TEST(GRErrorManager, WithoutAPresenterTheAlertIsLoggedAndNothingStaysOpen)
{
    QStringList lines;
    foundation::setLogSink([&lines](const QString &line) { lines.append(line); });
    GRErrorManager::sharedInstance().showAlertWithTitle("Title", "Message");
    foundation::setLogSink({});

    EXPECT_EQ(lines, QStringList({"Alert: Title: Message"}));
    EXPECT_FALSE(GRErrorManager::sharedInstance().isShow());
}
