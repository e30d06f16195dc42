#pragma once

#include "support/reader/ReaderAccountTest.h"

#include "support/FakeHttpServer.h"

#include <QStringList>

class GRFeed;
class GRItem;

// A current account, a fake web server and helpers for the offline loaders.
class OfflineTest : public ReaderAccountTest {
protected:
    void SetUp() override;

    // An item of the feed whose summary shows pictures at these server paths.
    GRItem *itemWithPictures(const QStringList &paths);
    // The files in the account's picture folder, sorted.
    QStringList pictureFiles() const;
    // Waits (processing events) until the condition holds; false on time-out.
    static bool waitFor(const std::function<bool()> &condition, int milliseconds = 10000);

    testsupport::FakeHttpServer server;
    GRFeed *feed = nullptr;

private:
    int m_made = 0;
};
