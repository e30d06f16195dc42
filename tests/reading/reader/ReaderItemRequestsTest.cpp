// What showing items asks of the store: the items shown are let go in batches, and only once a
// save has put what changed on them on disk.
#include "reading/list/ItemListScreenTest.h"

#include "platform/store/Context.h"
#include "reader/GRAccount.h"
#include "reader/model/GRCoreData.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/reader/GRReaderItemRequests.h"
#include "support/ReaderAccountSeed.h"
#include "support/reader/RefusedWrites.h"
#include "support/reader/StoreFile.h"

namespace {

using ReaderItemRequestsTest = ItemListScreenTest;

TEST_F(ReaderItemRequestsTest, ItemsShownKeepTheirReadFlagsUntilASaveSucceeds)
{
    // A batch of unread items, from the lists of two feeds.
    QList<QPair<GRItem *, GRTag *>> shown;
    for (GRTag *listed : {feed(7), feed(8)}) {
        ASSERT_TRUE(open(listed));
        for (GRItem *item : listed->items()) {
            if (shown.size() == GRReaderItemRequests::kFaultBatch)
                break;
            item->setRead(false);
            item->setKeptUnread(false);
            shown.append({item, listed});
        }
    }
    ASSERT_EQ(shown.size(), GRReaderItemRequests::kFaultBatch);
    ASSERT_TRUE(GRCoreData::trySave(account->context()));

    GRReaderItemRequests requests;
    {
        testsupport::RefusedWrites full(*account->context(), "UPDATE", "Item");
        for (const auto &[item, listed] : shown)
            requests.itemShown(item, listed, listed);
        settle();
        EXPECT_EQ(requests.faultItems().size(), shown.size()) << "nothing is let go while it cannot be saved";
        for (const auto &[item, listed] : shown)
            EXPECT_TRUE(item->read()) << item->id().toStdString();
    }
    ASSERT_TRUE(GRCoreData::trySave(account->context()));
    testsupport::StoreFile stored(*account->context());
    for (const auto &[item, listed] : shown) {
        auto *onDisk = stored.object<GRItem>(item->objectId());
        ASSERT_NE(onDisk, nullptr);
        EXPECT_TRUE(onDisk->read()) << item->id().toStdString();
    }
}

} // namespace
