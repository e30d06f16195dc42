/*
 * Checks the bridge that hands a new-note request to the note application. performRequest archives
 * the note inside a keyed-archive message map, puts that message on the general pasteboard and
 * opens one bridge URL that names the pasteboard. The tests unarchive the map, then unarchive its
 * nested $requestData$ bytes with NoteClasses, and compare each field with what makeNote set.
 * Hand-built VersionedNote archives show that decoding accepts 65536 and refuses 65537. A
 * default-constructed recording opener makes the bridge report the application missing, and then
 * nothing is written.
 */
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "sharing/notes/ENApplicationBridge.h"
#include "sharing/notes/ENNewNoteRequest.h"
#include "support/QtPrinters.h"
#include "support/RecordingPasteboard.h"
#include "support/RecordingUrlOpener.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Maps the request's archived class name to its coder constructor, so an unarchive given this
// table can rebuild an ENNewNoteRequest; the outer message map is unarchived without it.
const foundation::KeyedUnarchiver::ClassTable NoteClasses{
    {ENNewNoteRequest::ClassName, [](foundation::KeyedUnarchiver &coder) { return ENNewNoteRequest::createFromCoder(coder); }}};

// Sets every text field the first test reads back; the ampersand in the title and the query in the
// URL must come back unchanged after the two archiving steps.
std::shared_ptr<ENNewNoteRequest> makeNote()
{
    auto note = std::make_shared<ENNewNoteRequest>();
    note->setTitle("Fish & Chips");
    note->setContent("<div>summary</div>");
    note->setContentMimeType("text/html");
    note->setSourceURL(QUrl("https://example.org/a?b=1"));
    note->setSourceApplication("Quillfeed");
    note->setTagNames({"Quillfeed", "Example Feed"});
    return note;
}

// A note request archived by hand with the given version.
class VersionedNote : public foundation::Coding {
public:
    explicit VersionedNote(qint32 version) : m_version(version) {}
    QString archivedClassName() const override { return ENNewNoteRequest::ClassName; }
    // Writes only a version under !version! and a title, so the second test can change the version
    // while everything else stays fixed; with 65536 the decode yields a note, with 65537 it yields
    // null.
    void encodeWithCoder(foundation::KeyedArchiver &coder) const override
    {
        coder.encodeInt32(m_version, "!version!");
        coder.encodeObject(QString("title"), "mTitle");
    }

private:
    qint32 m_version;
};

} // namespace

TEST(NoteBridgeTest, TheNoteGoesOnThePasteboardInsideTheBridgeMessage)
{
    testsupport::RecordingPasteboard pasteboard;
    testsupport::RecordingUrlOpener opener({"en"});
    ENApplicationBridge bridge;
    // The opener built with {"en"} is what makes the bridge report the application as installed
    // here; the third test's default opener gives false.
    ASSERT_TRUE(bridge.isEvernoteInstalled());
    ASSERT_TRUE(bridge.performRequest(makeNote()).isNull());

    const QByteArray data = sys::Pasteboard::generalPasteboard().dataForPasteboardType(ENApplicationBridge::PasteboardType);
    const QVariantMap message = foundation::KeyedUnarchiver::unarchiveObjectWithData(data).toMap();
    // The message carries 65536, the same version a VersionedNote must carry to be decoded.
    EXPECT_EQ(message.value("$dataVersion$").toULongLong(), 65536u);
    EXPECT_EQ(message.value("$requestIdentifier$").toString(), "ENNewNoteRequest");
    EXPECT_FALSE(message.contains("$callbackURL$")) << "no callback was given";

    foundation::Error error;
    // The note is a second archive nested in $requestData$, so it is unarchived again, now with
    // NoteClasses; error holds the reason if the result is null.
    const auto note = foundation::codingObject<ENNewNoteRequest>(foundation::KeyedUnarchiver::unarchiveObjectWithData(
        message.value("$requestData$").toByteArray(), NoteClasses, &error));
    ASSERT_NE(note, nullptr) << error.toString().toStdString();
    EXPECT_EQ(note->title(), "Fish & Chips");
    EXPECT_EQ(note->content(), "<div>summary</div>");
    EXPECT_EQ(note->contentMimeType(), "text/html");
    EXPECT_EQ(note->sourceURL(), QUrl("https://example.org/a?b=1"));
    EXPECT_EQ(note->sourceApplication(), "Quillfeed");
    EXPECT_EQ(note->tagNames(), QStringList({"Quillfeed", "Example Feed"}));
    // makeNote sets no place, so all three coordinates must stay NaN; std::isnan is needed because
    // NaN never compares equal.
    EXPECT_TRUE(std::isnan(note->latitude()) && std::isnan(note->longitude()) && std::isnan(note->altitude()))
        << "a note made without a place carries none";

    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().toString(),
              ENApplicationBridge::BaseURL + "/pasteboardName:" + sys::Pasteboard::generalPasteboard().name());
}

TEST(NoteBridgeTest, ACallbackIsCarriedAndAnotherVersionIsRefused)
{
    // bridgeMessage builds the same message without the pasteboard or opener, here with a callback
    // URL added.
    const QVariantMap message = foundation::KeyedUnarchiver::unarchiveObjectWithData(
                                    ENApplicationBridge::bridgeMessage(makeNote(), QUrl("quillfeed://noted")))
                                    .toMap();
    EXPECT_EQ(message.value("$callbackURL$").toUrl(), QUrl("quillfeed://noted"));

    for (const qint32 version : {65536, 65537}) {
        const QByteArray archive =
            foundation::KeyedArchiver::archivedDataWithRootObject(foundation::codingValue(std::make_shared<VersionedNote>(version)));
        const auto note = foundation::codingObject<ENNewNoteRequest>(
            foundation::KeyedUnarchiver::unarchiveObjectWithData(archive, NoteClasses));
        EXPECT_EQ(note != nullptr, version == 65536) << version;
    }
}

TEST(NoteBridgeTest, WithoutTheNoteApplicationNothingIsHandedOver)
{
    testsupport::RecordingPasteboard pasteboard;
    testsupport::RecordingUrlOpener opener;
    ENApplicationBridge bridge;
    EXPECT_FALSE(bridge.isEvernoteInstalled());
    // The refusal comes back as an error whose domain is NotInstalledError, and the zero writes
    // and empty opener show that no step ran before it.
    EXPECT_EQ(bridge.performRequest(makeNote()).domain(), ENApplicationBridge::NotInstalledError);
    EXPECT_EQ(pasteboard.writes, 0);
    EXPECT_TRUE(opener.opened.isEmpty());
}
