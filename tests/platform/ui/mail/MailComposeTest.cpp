/*
 * Tests MailComposeViewController from field setup through send and cancel, and the escaping in
 * MailComposeSheet's preview. A RecordingMailTransport in each test keeps sent messages, or
 * refuses them when told to. ResultRecorder collects each finish result with its error in order,
 * so one test can check a failed send followed by a cancel. Typed recipients are entered with real
 * key clicks into the To field's editor before sending.
 */
#include "platform/ui/controls/TextField.h"
#include "platform/ui/mail/MailComposeSheet.h"
#include "platform/ui/mail/MailComposeViewController.h"
#include "support/RecordingMailTransport.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace ui;

namespace {

struct ResultRecorder : MailComposeViewControllerDelegate {
    void mailComposeControllerDidFinishWithResult(MailComposeViewController *, MailComposeResult result,
                                                  const foundation::Error &error) override
    {
        results << result;
        errors << error;
    }
    QList<MailComposeResult> results;
    // Stays index-aligned with results, one error per finish call.
    QList<foundation::Error> errors;
};

} // namespace

TEST(MailComposeTest, SendHandsTheEditedMessageToTheTransport)
{
    testsupport::RecordingMailTransport transport;
    ResultRecorder recorder;
    MailComposeViewController composer;
    composer.setMailComposeDelegate(&recorder);
    composer.setToRecipients({"a@example.org"});
    composer.setSubject("Subject");
    composer.setMessageBody("<b>Body</b>", true);

    EXPECT_EQ(composer.toField()->text(), "a@example.org");
    EXPECT_EQ(composer.subjectField()->text(), "Subject");
    composer.toField()->becomeFirstResponder();
    // Typing appends to the prefilled address; the test expects both ";" and "," to separate
    // addresses and the trailing separator to add no empty recipient.
    QTest::keyClicks(composer.toField()->editor(), "; b@example.org,");

    composer.send();
    ASSERT_EQ(transport.sent.size(), 1);
    EXPECT_EQ(transport.sent[0].toRecipients, QStringList({"a@example.org", "b@example.org"}));
    EXPECT_EQ(transport.sent[0].subject, "Subject");
    EXPECT_EQ(transport.sent[0].body, "<b>Body</b>");
    EXPECT_TRUE(transport.sent[0].bodyIsHTML);
    // One send gives exactly one Sent result.
    EXPECT_EQ(recorder.results, QList<MailComposeResult>{MailComposeResult::Sent});
}

TEST(MailComposeTest, ARefusingTransportIsAFailureAndCancelSendsNothing)
{
    testsupport::RecordingMailTransport transport;
    transport.refusesSending = true;
    ResultRecorder recorder;
    MailComposeViewController composer;
    composer.setMailComposeDelegate(&recorder);
    composer.send();
    composer.cancel();
    EXPECT_TRUE(transport.sent.isEmpty());
    // The refused send reports Failed and the cancel then reports Cancelled; neither leaves a
    // message in the transport.
    EXPECT_EQ(recorder.results, (QList<MailComposeResult>{MailComposeResult::Failed, MailComposeResult::Cancelled}));
    EXPECT_EQ(recorder.errors[0].domain(), MailComposeViewController::ErrorDomain);
    // A cancel carries a null error, unlike the failure before it.
    EXPECT_TRUE(recorder.errors[1].isNull());
}

TEST(MailComposeTest, APlainBodyIsPreviewedEscaped)
{
    // A plain (non-HTML) body must come out with its markup characters turned into entities, so no
    // script tag reaches the preview.
    const QString document = MailComposeSheet::previewDocument({{}, "s", "<script>x()</script> & more", false});
    EXPECT_FALSE(document.contains("<script>"));
    EXPECT_TRUE(document.contains("&lt;script&gt;x()&lt;/script&gt; &amp; more"));
}
