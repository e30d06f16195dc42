#pragma once

#include "application/GRiPadAppDelegate.h"
#include "platform/ui/views/Window.h"
#include "reading/list/GRiPadItemListViewController.h"
#include "support/FakeGoogleReader.h"
#include "support/FakeNetworkReachability.h"

#include <gtest/gtest.h>

#include <memory>

class GRAccount;
class GRTag;

// An item list whose highlight a test sets (the real one is always highlighted so far).
class DimmableItemList : public GRiPadItemListViewController {
public:
    bool highlighted = true;
    bool contentHighlighted() const override { return highlighted; }
};

// The application delegate with the sign-in form counted instead of shown.
class RecordingAppDelegate : public GRiPadAppDelegate {
public:
    using GRiPadAppDelegate::GRiPadAppDelegate;

    // Counts the sign-in requests; shows the real form only while a test asks for it.
    static inline bool showsSignInForm = false;
    int signInRequests = 0;
    void presentLoginViewController() override
    {
        ++signInRequests;
        if (showsSignInForm)
            GRiPadAppDelegate::presentLoginViewController();
    }
    GRSplitItemListPane *makeItemList() override { return new DimmableItemList; }
};

// The application launched on its own window, against a fake Google Reader service, on a
// network the test switches. Each test ends with no account, no saved panes and the default
// theme.
class AppDelegateTest : public ::testing::Test {
protected:
    static inline const QString Email = testsupport::FakeGoogleReader::DefaultEmail;
    static inline const QString Password = testsupport::FakeGoogleReader::DefaultPassword;
    static inline const QString AlphaFeed = QStringLiteral("feed/http://alpha.example/rss");
    static inline const QString BetaFeed = QStringLiteral("feed/http://beta.example/rss");

    // The network of the whole test binary: installed before the shared reachability first looks.
    static testsupport::FakeNetworkReachability &network();

    void SetUp() override;
    void TearDown() override;

    // Stores the account entry and makes it the current account, as a sign-in would have.
    GRAccount *configureAccount(const QString &email = Email, const QString &password = Password);
    // A new window and delegate, launched; the one before goes first, as at a new start.
    RecordingAppDelegate &launch();
    // The window and the delegate go as with the process killed: nothing of the quit path runs.
    void killApplication() { m_launch.reset(); }
    // Launches and waits until the first sync has ended.
    ::testing::AssertionResult launchSynced();
    // Waits until the account's sync, begun after `unreadCountsBefore` unread-count requests, ends.
    ::testing::AssertionResult waitForSync(int unreadCountsBefore = 0);

    RecordingAppDelegate &delegate() { return m_launch->delegate; }
    ui::Window &window() { return m_launch->window; }
    GRiPadTaglistController &tagList() { return *delegate().tagListViewController(); }
    // The titles of the subscription rows, in order.
    QStringList subscriptionRows();
    GRTag *tag(const QString &id) const;

    std::unique_ptr<testsupport::FakeGoogleReader> reader;
    QStringList configuredEmails;

private:
    struct Launch {
        ui::Window window;
        RecordingAppDelegate delegate{&window};
    };
    std::unique_ptr<Launch> m_launch;
};
