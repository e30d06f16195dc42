#pragma once

#include "support/reader/ReaderAccountTest.h"

#include "reading/pages/GRItemPageSettings.h"

#include <QVariantMap>

class GRItem;
class GRTag;

// A current account with a feed and a label to hold items, the date written in English and UTC.
class ItemPageTest : public ReaderAccountTest {
protected:
    static constexpr const char *Token = "0123456789abcdef0123456789abcdef";

    void SetUp() override;
    void TearDown() override;

    // An item of the feed, filled from a stream entry; "id" is added.
    GRItem *makeEntry(const QVariantMap &entry);
    // Settings of a page composed online, 16 points, in Georgia, showing the full text.
    static GRItemPageSettings settings();

    GRTag *label = nullptr;
    GRTag *feed = nullptr;

private:
    QByteArray m_savedTimeZone;
    int m_made = 0;
};
