#pragma once

#include "platform/foundation/KeyValueObserver.h"
#include "reader/GRAccountDelegate.h"
#include "reader/GRErrorAlertPresenter.h"
#include "support/FakeGoogleReader.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class GRAccount;
class GRTag;

// A current account signed in against a fake Google Reader service. Its delegate records every
// call and, like the subscription list, can start the next list after each success
// (12, 4, 2, 3, 5). Alerts are recorded by title and dismissed at once.
class AccountSyncTest : public ::testing::Test,
                        public GRAccountDelegate,
                        public GRErrorAlertPresenter,
                        public foundation::KeyValueObserver {
protected:
    static constexpr const char *Email = "reader@example.com";

    void SetUp() override;
    void TearDown() override;

    // Waits until the account is idle and no reply is pending.
    bool waitForIdle();
    // Signs in and runs the whole chain of lists; true when every list succeeded.
    bool synchronize();
    GRTag *tag(const QString &id);
    QStringList parentIds(const QString &id);

    void accountDidLogin(GRAccount *account) override;
    void accountDidFailLoginWithError(GRAccount *account, const foundation::Error &error) override;
    void accountDidSucceedRequest(GRAccount *account, int status) override;
    void accountDidFailRequestError(GRAccount *account, int status, const foundation::Error &error) override;
    void showAlert(const QString &title, const QString &message, const QString &buttonTitle,
                   std::function<void()> dismissed) override;
    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;

    std::unique_ptr<testsupport::FakeGoogleReader> reader;
    GRAccount *account = nullptr;
    bool chain = false;
    // "login", "loginFailed:<code>", "succeeded:<kind>", "failed:<kind>:<domain>:<code>"
    QStringList events;
    QList<int> statuses;
    QStringList alertTitles;
    bool validWhenLoggedIn = false;
    int statusWhenLoggedIn = -1;
};
