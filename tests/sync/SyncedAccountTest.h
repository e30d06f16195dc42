#pragma once

#include "support/FakeGoogleReader.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class GRAccount;
class GRTag;

// A current account on a fresh store, set to sign in to a fake Google Reader service.
class SyncedAccountTest : public ::testing::Test {
protected:
    static constexpr const char *Email = "reader@example.com";

    void SetUp() override;
    void TearDown() override;

    // Ends the current account and closes its store, as the application does when it quits;
    // openAccount() opens it again.
    void closeAccount();
    void openAccount();

    GRTag *tag(const QString &id) const;
    static QStringList ids(const QSet<GRTag *> &tags);

    std::unique_ptr<testsupport::FakeGoogleReader> reader;
    GRAccount *account = nullptr;
};
