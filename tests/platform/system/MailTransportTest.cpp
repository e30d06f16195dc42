/*
 * Tests DesktopMailTransport against a RecordingUrlOpener. When mailto is handled, an HTML message
 * becomes one mailto URL with comma-separated recipients in its path and the subject and a
 * plain-text body in its query. Without a handler, nothing is sent or opened.
 * SchemeHandlers::listsHandler reads association text divided into sections of scheme handler
 * lines.
 */
#include "platform/system/DesktopMailTransport.h"
#include "platform/system/SchemeHandlers.h"
#include "support/QtPrinters.h"
#include "support/RecordingUrlOpener.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

using sys::DesktopMailTransport;

TEST(MailTransportTest, TheMailProgramGetsAMailtoAddressWithThePlainTextAndItsLinks)
{
    // The opener is given the schemes it answers for. The one built with no arguments answers for
    // none, so canSendMail is false in the next test.
    testsupport::RecordingUrlOpener opener({"mailto"});
    sys::MailMessage message;
    message.toRecipients = {"a@example.org", "b+list@example.org"};
    message.subject = "Fish & Chips #1";
    message.body = "<div>Read <a href=\"https://example.org/p?x=1&amp;y=2\">this</a> now</div><br>"
                   "<div><a href=\"https://example.org/\">https://example.org/</a></div>";
    message.bodyIsHTML = true;

    DesktopMailTransport transport;
    ASSERT_TRUE(transport.canSendMail());
    ASSERT_TRUE(transport.send(message));
    ASSERT_EQ(opener.opened.size(), 1);
    const QUrl url = opener.opened.first();
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(QUrl::FullyDecoded), "a@example.org,b+list@example.org");
    const QUrlQuery query(url);
    // The subject's & and # must decode back unchanged, so they were escaped inside the single
    // query value.
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Fish & Chips #1");
    // A link becomes "text <address>" with &amp; decoded to &. The break between the two divs
    // becomes a blank line.
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded),
              "Read this <https://example.org/p?x=1&y=2> now\n\nhttps://example.org/")
        << "a link whose text is its address is not written twice";
}

TEST(MailTransportTest, WithoutAMailProgramMailCannotBeSent)
{
    testsupport::RecordingUrlOpener opener;
    DesktopMailTransport transport;
    EXPECT_FALSE(transport.canSendMail());
    EXPECT_FALSE(transport.send({{"a@example.org"}, "s", "b", false}));
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST(MailTransportTest, SchemeHandlersAreReadFromTheAssociationLists)
{
    const QByteArray lists = "[Default Applications]\n"
                             "x-scheme-handler/mailto=thunderbird.desktop;\n"
                             "x-scheme-handler/empty=\n"
                             "[Removed Associations]\n"
                             "x-scheme-handler/notes=notes.desktop\n";
    EXPECT_TRUE(sys::SchemeHandlers::listsHandler(lists, "mailto"));
    // Scheme names match regardless of case.
    EXPECT_TRUE(sys::SchemeHandlers::listsHandler(lists, "MAILTO"));
    // An empty value names no handler. A scheme listed only under Removed Associations has none,
    // and "mail" must not match "mailto" by prefix.
    EXPECT_FALSE(sys::SchemeHandlers::listsHandler(lists, "empty"));
    EXPECT_FALSE(sys::SchemeHandlers::listsHandler(lists, "notes")) << "a removed association is no handler";
    EXPECT_FALSE(sys::SchemeHandlers::listsHandler(lists, "mail"));
}
