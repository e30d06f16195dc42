// Feeds arbitrary feed text to the item page's escaping, and arbitrary addresses to the routing of
// the page's links: escaped text must never open or close markup or leave its style declaration,
// must read back as the text it was, and no address may pass for a control without the token.
#include "core/GRUtility.h"
#include "reading/pages/GRHtmlEscaping.h"
#include "reading/pages/GRItemPageLink.h"
#include "reading/pages/GRItemPageSentinel.h"

#include <QString>
#include <QUrl>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString html = GRHtmlEscaping::escapeHtml(text);
    for (const QChar c : html) {
        if (c == u'<' || c == u'>' || c == u'"' || c == u'\'')
            __builtin_trap();
    }
    QString restored = html;
    restored.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    if (restored != text)
        __builtin_trap();

    const QString css = GRHtmlEscaping::escapeCssFontFamily(text);
    for (const QChar c : css) {
        if (c == u'<' || c == u';' || c == u'{' || c == u'}' || c == u'"' || c == u'\'' || c == u'\n' || c.isNull())
            __builtin_trap();
    }

    // The token of the page under test is one the input cannot know.
    const QString token = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    const QUrl url(text);
    const GRItemPageSentinel::Kind kind = GRItemPageSentinel::kindOfUrl(url, token);
    if (kind != GRItemPageSentinel::Kind::NotSentinel && kind != GRItemPageSentinel::Kind::Forged
        && !url.path().contains(token))
        __builtin_trap();
    const GRItemPageLink link = GRItemPageLink::forUrl(url, token, QStringLiteral("/nonexistent/pictures"));
    if (link.target == GRItemPageLink::Target::PictureFile)
        __builtin_trap();
    GRUtility::decodeSpecialCharactersEx(html);
    return 0;
}
