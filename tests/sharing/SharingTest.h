#pragma once

#include "core/GRConfiguration.h"
#include "sharing/common/GRShareProgress.h"
#include "support/TestAccount.h"

#include <QStringList>
#include <gtest/gtest.h>

// Records the share overlay's calls as "start <loading>|<success>" and "finish yes|no".
class RecordingShareProgress : public GRShareProgressDelegate {
public:
    RecordingShareProgress() { GRShareProgress::setDelegate(this); }
    ~RecordingShareProgress() override { GRShareProgress::setDelegate(nullptr); }
    RecordingShareProgress(const RecordingShareProgress &) = delete;
    RecordingShareProgress &operator=(const RecordingShareProgress &) = delete;

    void willStartSendWithText(const QString &loadingText, const QString &successText) override
    {
        calls << QStringLiteral("start %1|%2").arg(loadingText, successText);
    }
    void didFinishSendWithStatus(bool succeeded) override
    {
        calls << (succeeded ? QStringLiteral("finish yes") : QStringLiteral("finish no"));
    }

    QStringList calls;
};

// A test with a current account, whose settings hold the services' credentials, and a record of
// the share overlay.
class SharingTest : public ::testing::Test {
protected:
    static constexpr const char *Email = "sharer@example.com";

    void SetUp() override { testsupport::openTestAccount(Email, "secret"); }
    void TearDown() override { testsupport::removeTestAccount(Email); }

    static GRConfiguration &settings() { return *GRConfiguration::sharedInstance(); }

    // Adds another reader account (removed again by the caller); the test's stays current.
    static void addOtherAccount(const QString &email)
    {
        testsupport::openTestAccount(email, "secret");
        settings().setCurrentAccountEmail(QString(Email));
    }
    // What the settings file of account `email` holds under `key`, opened afresh.
    static QString storedIn(const QString &email, const QString &key)
    {
        const QString current = settings().currentAccountEmail();
        settings().setCurrentAccountEmail(email);
        const QString value = settings().valueForKey(key).toString();
        settings().setCurrentAccountEmail(current);
        return value;
    }

    RecordingShareProgress progress;
};
