/*
 * Builds an item page's script elements as strings. Each body is wrapped in one script tag that
 * carries the page token as its nonce, and the addresses inside come from GRItemPageSentinel with
 * the same token.
 */
#include "reading/pages/GRItemPageScripts.h"

#include "reading/pages/GRItemPageSentinel.h"

namespace {

QString scriptElement(const QString &token, const QString &body)
{
    // The two-argument arg fills %1 and %2 in one pass, so a percent sequence inside the body is
    // not substituted a second time.
    return QStringLiteral("<script type=\"text/javascript\" nonce=\"%1\">%2</script>").arg(token, body);
}

} // namespace

QString GRItemPageScripts::javascriptString(const QString &token)
{
    using S = GRItemPageSentinel;
    // Element ids map to sentinel markers: fullTextNormal to the full-text marker, summaryNormal
    // to the summary marker, and downloadButton, the default address, to the download marker.
    const QString body = QStringLiteral(
        "var validTouch=false;var beginElement=null;"
        "function touchStart(e){var t=e.touches[0];var el=document.elementFromPoint(t.pageX,t.pageY);"
        "validTouch=false;beginElement=null;"
        "if(el&&(el.id=='downloadButton'||el.id=='fullTextNormal'||el.id=='summaryNormal')){validTouch=true;beginElement=el;}}"
        "function touchMove(e){if(beginElement){var t=e.touches[0];"
        "validTouch=(document.elementFromPoint(t.pageX,t.pageY)==beginElement);}}"
        "function touchCancel(e){validTouch=false;}"
        "function touchEnd(e){if(!validTouch)return;var address='%1';"
        "if(beginElement.id=='fullTextNormal')address='%2';else if(beginElement.id=='summaryNormal')address='%3';"
        "window.location=address;}"
        "window.addEventListener('load',function(){document.addEventListener('touchstart',touchStart,false);"
        "document.addEventListener('touchmove',touchMove,false);document.addEventListener('touchcancel',touchCancel,false);"
        "document.addEventListener('touchend',touchEnd,false);},false);")
        .arg(S::touchEndAddress(token, S::GRDownloadButtonID), S::touchEndAddress(token, S::GRFullTextAreaID),
             S::touchEndAddress(token, S::GRSummaryAreaID));
    return scriptElement(token, body);
}

QString GRItemPageScripts::loadScript(const QString &token)
{
    return scriptElement(token, QStringLiteral("window.location = '%1';").arg(GRItemPageSentinel::didLoadAddress(token)));
}

QString GRItemPageScripts::scrollScript(double scrollTop, const QString &token)
{
    // The negated comparison also returns empty for NaN. An offset of 120.5 becomes
    // document.body.scrollTop=120.500000; because %f prints six decimals.
    if (!(scrollTop > 0))
        return {};
    return scriptElement(token, QString::asprintf("document.body.scrollTop=%f;", scrollTop));
}
