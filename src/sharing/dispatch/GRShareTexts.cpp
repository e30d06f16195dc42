/*
 * Builds the bodies the share dispatcher hands to mail composers and to the note application. Item
 * mail and note content put the feed summary into HTML and append an escaped link block, while the
 * recommendation and support mails are built from configuration values. Mail bodies pass through
 * the promotion wrapper. The note's MIME type follows the same null-summary test that decides
 * whether its content is plain or HTML.
 */
#include "sharing/dispatch/GRShareTexts.h"

#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "net/Endpoints.h"
#include "platform/foundation/StringsTable.h"

#include <QSysInfo>

namespace {

// Both placeholders are filled in one arg call, so a link that itself contains "%2" is not
// substituted a second time; the escaped link is both the href and the visible text.
QString linkBlock(const QString &format, const QString &link)
{
    const QString escaped = link.toHtmlEscaped();
    return format.arg(escaped, escaped);
}

} // namespace

QString GRShareTexts::cutOnWholeCharacters(const QString &text, qsizetype length)
{
    // Example: a 5000-unit summary cut to 3000 whose unit at index 2999 is a high surrogate keeps
    // only 2999 units, dropping the whole pair instead of half of it.
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

QString GRShareTexts::combinedHTMLStringForItemManagerMail(const GRShareContent &item)
{
    return QStringLiteral("<div style=\"padding-top:8px;overflow-x:hidden;\">%1</div></body>").arg(item.summary)
        + linkBlock(QStringLiteral("<br><br><div style=\"font-size:14pt;text-align:left\"><a href=\"%1\">%2</a></div>"
                                   "<br><br>"),
                    item.link)
        + QStringLiteral("</html>");
}

QString GRShareTexts::itemMailBody(const GRShareContent &item)
{
    // With no summary at all the body is only the escaped link; otherwise the summary goes into
    // the HTML unescaped.
    return GRUtility::promotionEmailWithMessage(item.summary.isNull() ? item.link.toHtmlEscaped()
                                                                      : combinedHTMLStringForItemManagerMail(item));
}

QString GRShareTexts::evernoteMimeType(const GRShareContent &item)
{
    return item.summary.isNull() ? QStringLiteral("text/plain") : QStringLiteral("text/html");
}

QString GRShareTexts::combinedHTMLStringForEvernote(const GRShareContent &item)
{
    // A null summary gives the bare link, matching the text/plain type from evernoteMimeType; an
    // empty but non-null summary counts as HTML, so the link is escaped.
    if (item.summary.isEmpty())
        return item.summary.isNull() ? item.link : item.link.toHtmlEscaped();
    return QStringLiteral("<div style=\"padding-top:8px;overflow-x:hidden;\">%1<div>...</div><br><div>Click the link "
                          "below to continue onto the full article</div></div></body>")
               .arg(cutOnWholeCharacters(item.summary, kNoteSummaryLength))
        + linkBlock(QStringLiteral("<br><div style=\"font-size:16pt;text-align:left\"><a href=\"%1\">%2</a></div><br>"),
                    item.link)
        + QStringLiteral("</html>");
}

QString GRShareTexts::combineEmailHtml()
{
    const QString site = Endpoints::sharedInstance().productPage().toHtmlEscaped();
    const QString store = GRConfiguration::applicationiTunesURL().toHtmlEscaped();
    // %1 is the product page, used for the logo link and both image sources, %2 is the store link
    // behind the badge and %3 is the escaped application name; all three are filled in one pass.
    return QStringLiteral(
               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
               "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\t\t"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\">\t\t<head>\t\t\t"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\" />\t\t\t<title>rss html</title>\t\t"
               "</head>\t\t<body style=\"margin:0px; padding:0px; font-size:18px; width:100%; padding:20px; "
               "font-family:Helvetica, Arial, sans-serif\">\t\t\t"
               "<div style=\"float:left; width:122px; height:127px; padding-top:10px;\">\t\t\t\t"
               "<a href=\"%1\"><img src=\"%1/images/logo.png\" width=\"122\" height=\"127\" alt=\"logo\" /></a>\t\t\t</div>\t\t\t"
               "<div style=\"padding-left:10px; float:left; color:#525252; font-size:16px;\">\t\t\t\t"
               "<p style=\"color:#525252; font-size:18px; font-weight:bold;\">%3</p>\t\t\t\t"
               "<p style=\"color:#525252; font-size:16px;\">Quillfeed</p>\t\t\t\t"
               "<p style=\"color:#525252; font-size:16px;\">News, 2026</p>\t\t\t</div>\t\t\t"
               "<div style=\"clear:both; padding-top:10px; padding-left:5px;\">\t\t\t\t"
               "<a href=\"%2\"><img src=\"%1/images/store-badge.png\" width=\"109\" height=\"49\" alt=\"App Store\" /></a>"
               "\t\t\t</div>\t\t</body>\t\t</html>")
        .arg(site, store, GRConfiguration::applicationName().toHtmlEscaped());
}

QString GRShareTexts::recommendationMailSubject()
{
    return foundation::localizedString(QStringLiteral("check out ipad"), QStringLiteral("Check out Quillfeed HD"));
}

QString GRShareTexts::recommendationMailBody()
{
    return GRUtility::promotionEmailWithMessage(combineEmailHtml());
}

QString GRShareTexts::supportAddress()
{
    return QStringLiteral("support@quillfeed.com");
}

QString GRShareTexts::supportMailSubject()
{
    // The version string fills the %1 of the localized subject.
    return foundation::localizedString(QStringLiteral("feedback_ipad"), QStringLiteral("Quillfeed HD %1 feedback"))
        .arg(GRConfiguration::sharedInstance()->versionString());
}

QString GRShareTexts::supportMailBody()
{
    // The device's model, then its system's name and version.
    return QStringLiteral("%1,%2 %3").arg(foundation::localizedString(QStringLiteral("Desktop")), QSysInfo::productType(),
                                          QSysInfo::productVersion());
}
