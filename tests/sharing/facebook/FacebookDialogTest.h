/*
 * Shared fixture for the Facebook dialog tests. SetUp points the REST and web endpoints at one
 * fake server, shows the window the dialogs attach to, and counts every login-dialog disappear
 * notification. TearDown removes that observer and resets the shared endpoints to freshly loaded
 * ones. Tests drive a dialog's page by running scripts in its web view and wait for pages by the
 * dialog's title. They then step the hand-driven animations until a closing dialog is deleted.
 * RecordingDialogDelegate turns each ending into a string, so a whole sequence of endings can be
 * compared at once.
 */
#pragma once

#include "net/Endpoints.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/animation/ManualAnimationDriver.h"
#include "platform/ui/views/Window.h"
#include "platform/ui/web/WebView.h"
#include "sharing/SharingTest.h"
#include "sharing/clients/FacebookTestSupport.h"
#include "sharing/clients/FakeFacebookPages.h"
#include "sharing/common/GRShareEndpoints.h"
#include "sharing/facebook/FBDialog.h"
#include "sharing/facebook/FBDialogDelegate.h"
#include "sharing/facebook/FBLoginDialog.h"
#include "sharing/facebook/FBSession.h"
#include "sharing/facebook/GRFacebookManager.h"
#include "support/RecordingUrlOpener.h"

#include <QPointer>
#include <QTest>

// Records how each dialog ended as "succeed", "cancel" or "fail <code>".
class RecordingDialogDelegate : public FBDialogDelegate {
public:
    void dialogDidSucceed(FBDialog *) override { calls << QStringLiteral("succeed"); }
    void dialogDidCancel(FBDialog *) override { calls << QStringLiteral("cancel"); }
    void dialogDidFailWithError(FBDialog *, const foundation::Error &failure) override
    {
        calls << QStringLiteral("fail %1").arg(failure.code());
        error = failure;
    }
    QStringList calls;
    foundation::Error error;
};

// Facebook's REST server and web pages on one fake host, a window for the dialogs, the
// dialogs' animations stepped by hand and the browser recorded.
class FacebookDialogTest : public SharingTest {
protected:
    void SetUp() override
    {
        SharingTest::SetUp();
        // Both base URLs go to the same fake, so a dialog's page loads and its REST calls reach
        // one server and share one request count.
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::FacebookRest, facebook.server.baseUrl());
        Endpoints::sharedInstance().setBaseURL(GRShareEndpoints::FacebookWeb, facebook.server.baseUrl());
        window.show();
        // Each closed login dialog should raise this count by exactly one; tests reset it to zero
        // between cases.
        disappearObserver = foundation::NotificationCenter::defaultCenter().addObserver(
            FBLoginDialog::DisappearNotification, nullptr, [this](const foundation::Notification &) { ++disappeared; });
    }
    void TearDown() override
    {
        foundation::NotificationCenter::defaultCenter().removeObserver(disappearObserver);
        Endpoints::sharedInstance() = Endpoints::load();
        SharingTest::TearDown();
    }

    // The dialog shows the page of that title (the dialog takes the page's title once loaded).
    static bool showsPage(const FBDialog *dialog, const QString &title)
    {
        // Polls for up to 20 seconds until the title matches. The trailing check makes a null
        // dialog count as a failure instead of a match.
        return QTest::qWaitFor([&] { return !dialog || dialog->title() == title; }, 20000) && dialog;
    }
    static void run(FBDialog *dialog, const QString &script) { dialog->webView()->runScript(script); }
    static void click(FBDialog *dialog, const QString &id)
    {
        run(dialog, QStringLiteral("document.getElementById('%1').click()").arg(id));
    }
    static void signIn(FBDialog *dialog, const QString &password = testsupport::FakeFacebookPages::Password)
    {
        run(dialog, QStringLiteral("document.getElementById('email').value = '%1';"
                                   "document.getElementById('pass').value = '%2';"
                                   "document.getElementById('login').submit()")
                        .arg(testsupport::FakeFacebookPages::Email, password));
    }
    // The dialog closed and went, its fading stepped through.
    template <typename Dialog>
    bool closed(const QPointer<Dialog> &dialog)
    {
        return QTest::qWaitFor(
            [&] {
                // The fade only moves forward while this loop polls, each poll by 0.5. The
                // QPointer turns null once the dialog has deleted itself.
                driver.advance(0.5);
                return !dialog;
            },
            20000);
    }
    QString storedSessionKey() const { return settings().valueForKey(FBSession::SessionKeyKey).toString(); }

    ui::ManualAnimationDriver driver;
    ui::Window window;
    testsupport::RecordingUrlOpener browser;
    // The fake gets the same application key and secret as the sessions under test, so it can
    // check their request signatures.
    testsupport::FakeFacebook facebook{GRFacebookManager::ApiKey, GRFacebookManager::ApiSecret};
    // The pages are served by the same fake, which is why page loads also count in
    // facebook.server's request count.
    testsupport::FakeFacebookPages pages{facebook};
    int disappeared = 0;
    foundation::NotificationCenter::ObserverToken disappearObserver;
};
