#pragma once

#include "platform/foundation/KeyValueObserver.h"

#include <QList>
#include <QVariantMap>
#include <gtest/gtest.h>

class GRAccount;
class GRFeed;
class GRItem;
class GRTag;

namespace store {
class Context;
}

// A test with a current account on a fresh store. It records the change records the tags hand
// to the account ("tagChangeInfo").
class ReaderAccountTest : public ::testing::Test, public foundation::KeyValueObserver {
protected:
    static constexpr const char *Email = "model@example.com";

    void SetUp() override;
    void TearDown() override;

    void observeValueForKeyPath(const QString &keyPath, foundation::Observable *object,
                                const foundation::KeyValueChange &change, void *context) override;

    // A tag of the account with that kind, id, title and count (set without a record).
    GRTag *makeTag(qint64 type, const QString &id, const QString &title = {}, qint64 unreadCount = 0);
    GRFeed *makeFeed(const QString &address, const QString &title = {}, qint64 unreadCount = 0);
    // An item held by the tags, read or not.
    GRItem *makeItem(const QString &id, const QList<GRTag *> &tags, bool read = false);

    GRAccount *account = nullptr;
    store::Context *context = nullptr;
    QList<QVariantMap> records;
};
