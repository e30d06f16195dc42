/*
 * Writes an item page's CSS as one style element: cssString concatenates nine rule groups. Each
 * group is built from the stored settings and from the theme manager's colours and picture names,
 * read at call time. Of the settings-derived text, only the font family is escaped; sizes are
 * numbers and theme strings go in as they stand. Picture names become document-scheme addresses
 * through pictureAddress, so the page can load bundle pictures.
 */
#include "reading/pages/GRItemPageStyleSheet.h"

#include "appearance/theme/GRThemeManager.h"
#include "platform/ui/web/WebDocumentScheme.h"
#include "reading/pages/GRHtmlEscaping.h"

namespace {

QString rule(const QString &selector, const QString &declarations)
{
    // Joins the selector and declarations as selector{declarations}; nothing is escaped or checked
    // here.
    return selector + QLatin1Char('{') + declarations + QLatin1Char('}');
}

const GRThemeManager &themeManager()
{
    return GRThemeManager::sharedInstance();
}

} // namespace

QString GRItemPageStyleSheet::pictureAddress(const QString &name)
{
    return ui::WebDocumentScheme::bundlePictureAddress(name);
}

QString GRItemPageStyleSheet::htmlSizeOfContent() const
{
    // The configured font size as a bare integer; callers append px or pt.
    return QString::number(m_settings.fontSize);
}

QString GRItemPageStyleSheet::htmlSizeOfTitle(int fontSize)
{
    // Title text is the content size plus seven: 16 gives 23.
    return QString::number(fontSize + 7);
}

QString GRItemPageStyleSheet::htmlSizeOfSourceTitle(int fontSize)
{
    // The source line is the content size minus four: 16 gives 12.
    return QString::number(fontSize - 4);
}

QString GRItemPageStyleSheet::cssString(double minimumDetailsHeight) const
{
    // The group order is the cascade order: at equal specificity, a later group's rule wins over
    // an earlier one.
    return QStringLiteral("<style type=\"text/css\">") + cssBody() + cssDetail(minimumDetailsHeight) + cssComments()
        + cssContent() + cssDate() + cssDownload() + cssImage() + cssSwitch() + cssTitle()
        + QStringLiteral("</style>");
}

QString GRItemPageStyleSheet::cssBody() const
{
    const GRThemeManager &t = themeManager();
    const QString text = t.itemviewContentTextColor();
    const QString link = t.linkColor();
    // The universal and body rules cap widths with !important so that wide feed markup wraps
    // inside the view. The div * and link rules force theme colours over any feed styles that lack
    // !important.
    return rule("*", "max-width:100%!important;word-wrap:break-word!important;")
        + rule("body", "max-width:100%!important;word-wrap:break-word!important;margin:0px;font-family:"
                           + GRHtmlEscaping::escapeCssFontFamily(m_settings.fontFamily) + ";padding-bottom:50px;")
        + rule("h1", "margin:0px; padding:0px;")
        + rule("div *", "color:rgb(" + text + ") !important;")
        + rule("div a *", "color:rgb(" + link + ") !important;")
        + rule("div a", "color:rgb(" + link + ") !important;");
}

QString GRItemPageStyleSheet::cssDetail(double minimumDetailsHeight) const
{
    const GRThemeManager &t = themeManager();
    // The 75px left padding matches the title link's left padding. The minimum height is printed
    // with six decimals, so 600 becomes 600.000000px.
    return rule(".details", "margin-top:1px;padding:8px 35px 12px 75px;font-size:" + htmlSizeOfContent()
                                + "px;color:rgb(" + t.itemviewContentTextColor() + ");overflow:hidden;min-height:"
                                + QString::asprintf("%f", minimumDetailsHeight) + "px;")
        + rule(".details .text", "text-indent:24px;")
        + rule(".details a", "color:rgb(" + t.linkColor() + ");text-decoration:none;");
}

QString GRItemPageStyleSheet::cssComments() const
{
    return rule(".comments", "font-size:" + htmlSizeOfContent()
                                 + "pt;font-weight:bold;padding-top:8px;border-top:0px solid #C2CFF1;")
        + rule(".comment", "font-size:" + htmlSizeOfContent() + "pt;font-weight:normal;padding-top:4px;");
}

QString GRItemPageStyleSheet::cssContent() const
{
    return rule(".content", "clear:both;")
        + rule(".noContent",
               "font-size:" + htmlSizeOfContent() + "pt;color:gray;text-align:center;vertical-align:middle;");
}

QString GRItemPageStyleSheet::cssDate() const
{
    const GRThemeManager &t = themeManager();
    const QString color = t.itemviewDateColor();
    const QString shadow = "text-shadow:rgb(" + t.itemviewDateShadowColor() + ") 0 1px 0;";
    // Date colours are inserted as given, while body colours are wrapped in rgb(), so the theme
    // must supply these two families in different forms.
    return rule(".title .from", "padding-right:9px;color:" + color + ";" + shadow)
        + rule(".title .divider", "padding:0px;color:" + color + ";")
        + rule(".title .date", "padding-left:9px;color:" + color + ";" + shadow);
}

QString GRItemPageStyleSheet::cssDownload() const
{
    const GRThemeManager &t = themeManager();
    // Both button states are drawn in the same 164 by 36 pixel block.
    const QString size = QStringLiteral("display:block; width:164px; height:36px;");
    // Active and visited share the selected picture, so a visited button keeps its pressed look.
    const QString selected = "background:url(" + pictureAddress(t.fullpostDownloadButtonSelectedName()) + ") no-repeat;" + size;
    return rule("#downloadButton", "margin-top:20px;-webkit-tap-highlight-color:rgba(0, 0, 0, 0);")
        + rule("#fullContentdownloading", "margin: 23px auto 40px auto;")
        + rule("#downloadButton a", "background:url(" + pictureAddress(t.fullpostDownloadButtonName()) + ") no-repeat;" + size)
        + rule("#downloadButton a:active", selected) + rule("#downloadButton a:visited", selected)
        + rule("#fullContentdownloading img", "border:none;background-color:transparent;padding:0px!important;");
}

QString GRItemPageStyleSheet::cssImage() const
{
    const GRThemeManager &t = themeManager();
    // Pictures get a themed frame and padding. Their 99% max-width overrides the universal 100%
    // cap because img is the more specific selector.
    return rule("img", "margin-top:5px;height:auto;border:1px solid rgb(" + t.itemviewContentImageCircleColor()
                           + ");background-color:rgb(" + t.itemviewContentImgBGColor()
                           + ");padding:5px!important;max-width:99%!important;");
}

QString GRItemPageStyleSheet::cssSwitch() const
{
    const GRThemeManager &t = themeManager();
    // The selected half is the text on show; the other half shows its normal and hover pictures.
    const bool summary = m_settings.loadSummary;
    // Each slot gets a theme picture in one mode and an empty name in the other. With loadSummary,
    // the full-text half shows its normal and hover pictures and the summary anchor shows its
    // selected one; without it, the reverse.
    const QString none;
    const QString f1 = pictureAddress(summary ? t.fullpostSwitchLeftButton() : none);
    const QString f2 = pictureAddress(summary ? none : t.fullpostSwitchLeftButtonSelected());
    const QString s3 = pictureAddress(summary ? none : t.fullpostSwitchRightButton());
    const QString s4 = pictureAddress(summary ? t.fullpostSwitchRightButtonSelected() : none);
    const QString f5 = pictureAddress(summary ? t.fullpostSwitchLeftButtonHighlighted() : none);
    const QString s6 = pictureAddress(summary ? none : t.fullpostSwitchRightButtonHighlighted());
    // Each half is 82px wide, so the two floated halves together span the download button's 164px.
    const QString half = QStringLiteral("width:82px;height:36px;float:left;text-align:left;line-height:36px;display:block;");
    const QString anchor = QStringLiteral("width:82px;height:36px;display:block;");
    const QString noHighlight = QStringLiteral("-webkit-tap-highlight-color:rgba(0, 0, 0, 0);");
    // These ids must match the ones GRItemPageScripts::javascriptString checks for touches.
    return rule("#switchArea", {}) + rule("#switchArea #textStyle", "-webkit-touch-callout:none;")
        + rule("#switchArea #fullTextNormal", "background:url(" + f1 + ") no-repeat;" + noHighlight + "text-indent:13px;" + half)
        + rule("#switchArea #fullTextNormal a", "background:url(" + f2 + ") no-repeat;" + anchor)
        + rule("#switchArea #summaryNormal", "background:url(" + s3 + ") no-repeat;" + noHighlight + half)
        + rule("#switchArea #summaryNormal a", "background:url(" + s4 + ") no-repeat;" + anchor)
        + rule("#switchArea #fullTextNormal:hover", "background:url(" + f5 + ") no-repeat;")
        + rule("#switchArea #summaryNormal:hover", "background:url(" + s6 + ") no-repeat;");
}

QString GRItemPageStyleSheet::cssTitle() const
{
    const GRThemeManager &t = themeManager();
    const QString link = QStringLiteral("-webkit-touch-callout:none; text-decoration:none; "
                                        "-webkit-tap-highlight-color:rgba(0, 0, 0, 0); ");
    // The title block's arrow background swaps to the selected picture while the title link is
    // pressed. The pressed link also widens its right padding from 25px to 40px.
    return rule(".title", "background:url(" + pictureAddress(t.itemviewArrowBGImage()) + ") no-repeat center right;")
        + rule(".title_a", "display:block;" + link + "padding:15px 25px 12px 75px;border-bottom:1px solid "
                               + t.itemviewTitleABlockBorderBottomColor() + ";-webkit-box-shadow:"
                               + t.itemviewTitleABlockBoxShadowColor() + " 0px 1px 0px;")
        + rule(".title_a:active", "-webkit-text-fill-color:" + t.itemviewTitleAActiveTextFillColor() + ";display:block; "
                                      + link + "padding:15px 40px 12px 75px;background:" + t.itemviewTitleAActiveBGColor()
                                      + ";border-bottom:1px solid " + t.itemviewTitleAActiveBorderBottomColor()
                                      + ";-webkit-box-shadow:" + t.itemviewTitleAActiveBoxShadowColor() + " 0px 1px 0px;")
        + rule(".title span", "color:" + t.itemviewTitleSpanColor() + " !important;font-size:"
                                  + htmlSizeOfSourceTitle(m_settings.fontSize) + "px;text-shadow:"
                                  + t.itemviewTitleSpanShadowColor() + " 0px 1px 0px;")
        + rule(".title_line", "border-bottom:1px solid " + t.itemviewTitleLineColor() + ";padding-bottom:1px;")
        + rule(".title_a:active .title",
               "background:url(" + pictureAddress(t.itemviewArrowSelectedBGImage()) + ") no-repeat center right;")
        + rule(".title h1", "color:" + t.itemviewTitleH1Color() + " !important;text-shadow:" + t.itemviewTitleH1ShadowColor()
                                + " 0 1px 0;padding-right:20px;padding-bottom:4px;font-size:"
                                + htmlSizeOfTitle(m_settings.fontSize) + "px;")
        + rule("#titleID", "color:rgb(24.7%, 32.9%, 39.2%);");
}
