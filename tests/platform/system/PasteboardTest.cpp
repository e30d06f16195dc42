/*
 * Tests the general Pasteboard. With a RecordingPasteboard in place, setting a string or data of
 * an own type replaces the whole contents, and each write is counted and posted as
 * ChangedNotification. Without it, data goes to the Qt clipboard under the format
 * mimeFormatForType gives. Text set directly on the clipboard is read back and posted as a change.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/Pasteboard.h"
#include "support/RecordingPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using sys::Pasteboard;

namespace {

// Counts ChangedNotification posts from the general pasteboard while it lives. Its token removes
// the observer on destruction.
struct ChangeCounter {
    ChangeCounter()
    {
        token = foundation::NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(Pasteboard::ChangedNotification), &Pasteboard::generalPasteboard(),
            [this](const foundation::Notification &) { ++count; });
    }
    ~ChangeCounter() { foundation::NotificationCenter::defaultCenter().removeObserver(token); }
    int count = 0;
    foundation::NotificationCenter::ObserverToken token = 0;
};

} // namespace

TEST(PasteboardTest, TextAndOwnTypesReplaceTheContentsAndEachChangeIsPosted)
{
    testsupport::RecordingPasteboard recorder;
    ChangeCounter changes;
    Pasteboard &pasteboard = Pasteboard::generalPasteboard();

    pasteboard.setString("https://example.org/a?b=1&c=2");
    EXPECT_EQ(pasteboard.string(), "https://example.org/a?b=1&c=2");
    EXPECT_EQ(pasteboard.dataForPasteboardType(Pasteboard::PlainTextType), "https://example.org/a?b=1&c=2");

    // The bytes include a zero, so the explicit length of 9 keeps all of them.
    const QByteArray archive("\x00\x01bplist\xff", 9);
    pasteboard.setDataForPasteboardType(archive, "$SomeBridgeData$");
    EXPECT_EQ(pasteboard.dataForPasteboardType("$SomeBridgeData$"), archive);
    EXPECT_TRUE(pasteboard.string().isEmpty()) << "a write replaces the whole contents";
    EXPECT_TRUE(pasteboard.dataForPasteboardType("$OtherData$").isEmpty());

    // Two writes give two notifications; the reads in between add neither.
    EXPECT_EQ(recorder.writes, 2);
    EXPECT_EQ(changes.count, 2);
}

TEST(PasteboardTest, WithoutAStoreTheDesktopClipboardHoldsTheContents)
{
    ChangeCounter changes;
    Pasteboard::generalPasteboard().setDataForPasteboardType("data", "$SomeBridgeData$");
    const QMimeData *clipboard = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(clipboard->data(Pasteboard::mimeFormatForType("$SomeBridgeData$")), "data");

    QGuiApplication::clipboard()->setText("typed elsewhere");
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "typed elsewhere");
    // EXPECT_GE allows more than one post per change. The own write and the outside setText must
    // give at least two.
    EXPECT_GE(changes.count, 2) << "changes made outside the pasteboard are posted too";
}
