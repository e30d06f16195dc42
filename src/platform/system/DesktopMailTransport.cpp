/*
 * Hands a message to the user's mail program by opening a mailto URL through UrlOpener.
 * canSendMail asks whether a bare "mailto:" can be opened, and send builds the URL only after that
 * check. An HTML body is first flattened to plain text block by block.
 */
#include "platform/system/DesktopMailTransport.h"

#include "platform/system/UrlOpener.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

namespace sys {

namespace {

QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

} // namespace

bool DesktopMailTransport::canSendMail() const
{
    return UrlOpener::canOpenURL(QUrl(QStringLiteral("mailto:")));
}

bool DesktopMailTransport::send(const MailMessage &message)
{
    return canSendMail() && UrlOpener::openURL(mailtoURL(message));
}

QUrl DesktopMailTransport::mailtoURL(const MailMessage &message)
{
    QByteArrayList recipients;
    for (const QString &address : message.toRecipients)
        recipients << QUrl::toPercentEncoding(address, "@");
    const QString body = message.bodyIsHTML ? plainTextOfHTML(message.body) : message.body;
    const QByteArray address = "mailto:" + recipients.join(',') + "?subject=" + encoded(message.subject)
        + "&body=" + encoded(body);
    // The bytes are already encoded, so they are parsed strictly rather than encoded again.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

QString DesktopMailTransport::plainTextOfHTML(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    QStringList lines;
    // Each text block of the rendered document becomes one line.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            const QString text = fragment.fragment().text();
            line += text;
            const QString href = format.isAnchor() ? format.anchorHref() : QString();
            // Link text "docs" with href "h" gives "docs <h>"; a link whose text is its own href
            // is written once.
            if (!href.isEmpty() && text.trimmed() != href)
                line += QStringLiteral(" <%1>").arg(href);
        }
        // Line breaks inside a block become newlines.
        lines << line.replace(QChar::LineSeparator, QLatin1Char('\n'));
    }
    // Blocks and line breaks together leave runs of empty lines: one empty line separates.
    static const QRegularExpression emptyLines(QStringLiteral("\n{3,}"));
    // Four newlines in a row collapse to two; whitespace at both ends is trimmed.
    return lines.join(QLatin1Char('\n')).replace(emptyLines, QStringLiteral("\n\n")).trimmed();
}

} // namespace sys
