#include "core/AdFilter.h"

#include <algorithm>

namespace {

// The feed-ads server's ad frames, with the "~" of their path written plainly or escaped.
const QString kAdStart = QStringLiteral("<p><iframe src=\"http://feedads.g.doubleclick.net/~a");
const QString kAdStartEscaped = QStringLiteral("<p><iframe src=\"http://feedads.g.doubleclick.net/%7Ea");
const QString kAdEnd = QStringLiteral("</iframe></p>");
// The feed proxy's flare links.
const QString kFlare = QStringLiteral("feeds.feedburner.com/~ff");

// Where the next ad frame starts, in either form, or -1.
qsizetype nextAdStart(const QString &html, qsizetype from)
{
    const qsizetype plain = html.indexOf(kAdStart, from);
    const qsizetype escaped = html.indexOf(kAdStartEscaped, from);
    if (plain < 0 || escaped < 0)
        return std::max(plain, escaped);
    return std::min(plain, escaped);
}

} // namespace

QString AdFilter::filterAdsInHtml(const QString &html)
{
    if (html.isNull())
        return {};
    QString kept;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = nextAdStart(html, from);
        if (start < 0)
            break;
        const qsizetype end = html.indexOf(kAdEnd, start);
        if (end < 0)
            break; // an unterminated frame is left as it is, so no content is lost
        kept += QStringView(html).mid(from, start - from);
        from = end + kAdEnd.size();
    }
    if (from == 0)
        return html;
    kept += QStringView(html).mid(from);
    return kept;
}

QString AdFilter::filterAdsOffeedburnerInHTML(const QString &html)
{
    const qsizetype div = html.lastIndexOf(QLatin1String("<div>"), -1, Qt::CaseInsensitive);
    if (div < 0 || html.indexOf(kFlare, div, Qt::CaseInsensitive) < 0)
        return html;
    return html.left(div);
}
