/*
 * Assembles an item's page as one HTML string. The head carries a content security policy with the
 * page token as script nonce, the style sheet and the scripts. The body holds the title line, a
 * scroll script and a details block whose controls follow the item's text status. Title, source,
 * author and date pass through HTML escaping, while content and comment bodies go in as HTML, and
 * the page's links are sentinel addresses made from the same token.
 */
#include "reading/pages/GRItemAdditional.h"

#include "appearance/theme/GRThemeManager.h"
#include "core/GRConfiguration.h"
#include "core/GRUtility.h"
#include "platform/foundation/StringsTable.h"
#include "reader/model/GRItem.h"
#include "reader/model/GRTag.h"
#include "reading/pages/GRHtmlEscaping.h"
#include "reading/pages/GRItemPageScripts.h"
#include "reading/pages/GRItemPageSentinel.h"

namespace {

QString escaped(const QString &text)
{
    return GRHtmlEscaping::escapeHtml(text);
}

// The source title, shortened so that it shares the source line with a long author.
QString shortenedSource(const QString &source, const QString &authorPart)
{
    // Each author character past 15 takes one from the source's room, up to 42. A 25-character
    // author part gives k of 10, so a source over 35 characters becomes its first 32 and "...". At
    // k of 42, any source over 3 characters becomes just "...".
    const qsizetype k = std::clamp<qsizetype>(authorPart.size() - 15, 0, 42);
    if (source.size() > 45 - k)
        return source.left(42 - k) + QStringLiteral("...");
    return source;
}

} // namespace

GRItemAdditional::GRItemAdditional(const GRItem &item, QString pageToken, GRItemPageSettings settings)
    : m_item(item), m_token(std::move(pageToken)), m_settings(std::move(settings)), m_styleSheet(m_settings)
{
}

QString GRItemAdditional::combinedHTMLStringWithCurrentTag(const GRTag *currentTag, const GRTag *sourceTag,
                                                           double scrollTop, double contentHeight) const
{
    // The minimum details height is the scroll offset plus the content height, so 300 and 500 give
    // 800.
    return headHTML(scrollTop + contentHeight) + bodyHTMLWithCurrentTag(currentTag, sourceTag, scrollTop);
}

QString GRItemAdditional::combinedHeadHTMLStringWithTag(const GRTag *currentTag) const
{
    // The load script is appended after the closing html tag of a page that has only a title.
    return headHTML(0) + bodyHeaderHTMLStringWithTag(currentTag) + GRItemPageScripts::loadScript(m_token);
}

QString GRItemAdditional::htmlSizeOfContent() const
{
    return m_styleSheet.htmlSizeOfContent();
}

QString GRItemAdditional::htmlSizeOfTitle()
{
    return GRItemPageStyleSheet::htmlSizeOfTitle(GRConfiguration::sharedInstance()->fontSize());
}

QString GRItemAdditional::htmlSizeOfSourceTitle()
{
    return GRItemPageStyleSheet::htmlSizeOfSourceTitle(GRConfiguration::sharedInstance()->fontSize());
}

QString GRItemAdditional::securityPolicyMeta() const
{
    // Only scripts carrying the token as nonce run, and only inline styles apply. Pictures come
    // from the page scheme, the web and data addresses, and nothing may change the base address or
    // submit a form.
    return QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
                          "img-src quillfeed-page: http: https: data:; style-src 'unsafe-inline'; "
                          "script-src 'nonce-%1'; base-uri 'none'; form-action 'none'\">")
        .arg(m_token);
}

QString GRItemAdditional::headHTML(double minimumDetailsHeight) const
{
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
                          "\"http://www.w3.org/TR/html4/loose.dtd\"><html><head>"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"
                          "<meta name=\"viewport\" content='initial-scale=1.0, maximum-scale=2.0' />")
        + securityPolicyMeta() + m_styleSheet.cssString(minimumDetailsHeight)
        + GRItemPageScripts::javascriptString(m_token) + QStringLiteral("</head>");
}

GRItemAdditional::Controls GRItemAdditional::controlsFor(const GRTag *sourceTag) const
{
    // A memory object gets no controls, whatever its text status.
    if (m_item.isMemoryObject())
        return Controls::None;
    switch (m_item.textStatus()) {
    case GRItem::FullTextStored:
        return Controls::Switch;
    case GRItem::FullTextLoading:
        return Controls::Downloading;
    case GRItem::SummaryOnly: {
        // The button shows only when the source tag does not fetch content itself and the settings
        // allow the network; a null source tag counts as not fetching.
        const bool downloadsItself = sourceTag && sourceTag->autoDownloadContent();
        return !downloadsItself && m_settings.canAccessNetwork ? Controls::DownloadButton : Controls::None;
    }
    default:
        return Controls::None;
    }
}

QString GRItemAdditional::bodyHTMLWithCurrentTag(const GRTag *currentTag, const GRTag *sourceTag, double scrollTop) const
{
    QString details;
    // The switch and the downloading notice stand above the content, and the download button below
    // the comments.
    switch (controlsFor(sourceTag)) {
    case Controls::Switch:
        details = switchContentDiv() + contentHTML() + commentsHTML();
        break;
    case Controls::Downloading:
        details = downloadingDiv() + contentHTML() + commentsHTML();
        break;
    case Controls::DownloadButton:
        details = contentHTML() + commentsHTML() + downloadButtonDiv();
        break;
    case Controls::None:
        details = contentHTML() + commentsHTML();
        break;
    }
    return QStringLiteral("<body>") + titleHTMLWithTag(currentTag) + GRItemPageScripts::scrollScript(scrollTop, m_token)
        + QStringLiteral("<div class = \"details\">") + details + QStringLiteral("</div></body></html>");
}

QString GRItemAdditional::bodyHeaderHTMLStringWithTag(const GRTag *currentTag) const
{
    return QStringLiteral("<body>") + titleHTMLWithTag(currentTag) + QStringLiteral("</body></html>");
}

QString GRItemAdditional::dateText(const GRTag *currentTag) const
{
    // A positive time stamp of the tag, in milliseconds, wins; otherwise the published time in
    // seconds is used. For example, 1700000000000 ms becomes 1700000000 s, and a time of zero or
    // less gives an empty string.
    const qint64 milliseconds = currentTag ? m_item.timeStampMsecForTag(currentTag).value_or(0) : 0;
    const qint64 seconds = milliseconds > 0 ? milliseconds / 1000 : m_item.published();
    if (seconds <= 0)
        return {};
    return GRUtility::stringWithDate(QDateTime::fromSecsSinceEpoch(seconds), QStringLiteral("MMMM dd, yyyy HH:mm"));
}

QString GRItemAdditional::titleHTMLWithTag(const GRTag *currentTag) const
{
    const QString author = m_item.author();
    // The author part carries its own separator, so an item without an author shows just the
    // source, a separator and the date.
    const QString authorPart = author.isEmpty() ? QString() : author + QStringLiteral(" | ");
    const QString source = shortenedSource(m_item.source_title(), authorPart);
    // All five values go in by one multi-argument arg(), so a "%2" inside a title stays as text
    // and is not replaced.
    return QStringLiteral("<div class='title_line'><a class = \"title_a\" href=\"%1\"><div class=\"title\">"
                          "<h1 id = 'titleIdQuillfeed'>%2</h1><span id ='sourceIdQuillfeed'>%3 | %4%5</span>"
                          "</div></a></div>")
        .arg(GRItemPageSentinel::titleLinkAddress(m_token), escaped(m_item.title()), escaped(source),
             escaped(authorPart), escaped(dateText(currentTag)));
}

QString GRItemAdditional::contentHTML() const
{
    // Full text is used only when it is stored and the settings do not ask for the summary; an
    // empty full text also falls back to the summary.
    const bool fullText = m_item.textStatus() == GRItem::FullTextStored && !m_settings.loadSummary;
    QString text = fullText ? m_item.fullText() : QString();
    if (text.isEmpty())
        text = m_item.summary();
    if (text.isEmpty())
        return QStringLiteral("<div class=\"noContent\">No Content</div>");
    // The feedburner filter runs first and the general ad filter on its result, before
    // localHtmlFromHtml rewrites the text.
    text = GRUtility::filterAdsInHtml(GRUtility::filterAdsOffeedburnerInHTML(text));
    text = m_item.localHtmlFromHtml(text);
    const QVariantList comments = m_item.comments();
    // The comments' HTML bodies, which commentsHTML lists after the content, are passed with the
    // text to removeContentsFromHtml.
    if (!comments.isEmpty()) {
        QStringList quoted;
        for (const QVariant &comment : comments)
            quoted.append(comment.toMap().value(QStringLiteral("htmlContent")).toString());
        GRItem::removeContentsFromHtml(quoted, text);
    }
    return QStringLiteral("<div class=\"content\">%1</div><br/>").arg(text);
}

QString GRItemAdditional::commentsHTML() const
{
    const QVariantList comments = m_item.comments();
    if (comments.isEmpty())
        return {};
    QString list;
    for (const QVariant &comment : comments) {
        const QVariantMap fields = comment.toMap();
        // The author is escaped, while the comment body goes in as HTML.
        list += QStringLiteral("<div class=\"comment\"><font class=\"author\">%1</font>:&nbsp;"
                               "<font class=\"content\">%2</font></div>")
                    .arg(escaped(fields.value(QStringLiteral("author")).toString()),
                         fields.value(QStringLiteral("htmlContent")).toString());
    }
    // The count fills %1 first and the list then fills the remaining %2, so three comments give
    // "Comments (3)" followed by the list.
    return QStringLiteral("<div class=\"comments\">Comments (%1)%2</div>").arg(comments.size()).arg(list);
}

QString GRItemAdditional::switchContentDiv() const
{
    // One anchor template serves both areas, each filled with its own sentinel address.
    const QString anchor = QStringLiteral("<a id=\"textStyle\" style=\"font-family:Helvetica Neue;font-size:14px;"
                                          "font-weight:bold;\" href=\"%1\"></a>");
    return QStringLiteral("<div style=\"width:164px; height:36px;margin:auto;\"><div id=\"switchArea\">"
                          "<div id=\"fullTextNormal\">%1</div><div id=\"summaryNormal\">%2</div></div>"
                          "<p>&nbsp;</p><p>&nbsp;</p></div>")
        .arg(anchor.arg(GRItemPageSentinel::touchEndAddress(m_token, GRItemPageSentinel::GRFullTextAreaID)),
             anchor.arg(GRItemPageSentinel::touchEndAddress(m_token, GRItemPageSentinel::GRSummaryAreaID)));
}

QString GRItemAdditional::downloadingDiv() const
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    // Only the localized text is escaped; the picture address and the colour go in as the theme
    // gives them.
    const QString text = foundation::localizedString(QStringLiteral("downloading_full_text"), QStringLiteral("Downloading ..."));
    return QStringLiteral("<center><div id=\"fullContentdownloading\"><img src=\"%1\"></img><p style=\"color:rgb(%2);"
                          "font-family:Helvetica Neue;font-size:12px;font-weight:bold;!important;\">%3</p></div></center>")
        .arg(GRItemPageStyleSheet::pictureAddress(theme.fullpostDownloadingImgName()),
             theme.fullpostDownloadingTextColorString(), QStringLiteral("&nbsp;&nbsp;") + escaped(text));
}

QString GRItemAdditional::downloadButtonDiv() const
{
    return QStringLiteral("<center><div id=\"downloadButton\"><a id = 'aaa' href=\"%1\"></a></div></center><br>")
        .arg(GRItemPageSentinel::touchEndAddress(m_token, GRItemPageSentinel::GRDownloadButtonID));
}
