/*
 * Builds the stored failure message as centred HTML in the theme's text colour with the localised
 * text; pageNotLoaded puts a line break before the text, nothingFound does not.
 */
#include "reading/offline/GRFulltextFailurePage.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/foundation/StringsTable.h"

namespace {

QString page(const char *lineBreak)
{
    const QString color = GRThemeManager::sharedInstance().itemviewContentTextColor();
    const QString text = foundation::localizedString(QStringLiteral("render_failed"),
                                                     QStringLiteral("Sorry, rendering full post failed."));
    // The colour is placed inside rgb(), and the text is HTML-escaped.
    return QStringLiteral("<center><div style=\"font-size:25px;color:rgb(%1)\">%2%3</div></center>")
        .arg(color, QLatin1String(lineBreak), text.toHtmlEscaped());
}

} // namespace

QString GRFulltextFailurePage::pageNotLoaded()
{
    return page("<br/>");
}

QString GRFulltextFailurePage::nothingFound()
{
    return page("");
}
