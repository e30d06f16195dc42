/*
 * Works on summary HTML with a plain character scan, not a parser. imagesFromHtml walks each tag
 * and remembers the last open a tag for its href. localHtmlFromHtml copies the text tag by tag,
 * rewriting img tags a lookup knows and dropping table tags. Attribute values come from
 * valueForAttribute, given a prefix such as src=" and a range of the text.
 */
#include "reader/model/GRSummaryHtml.h"

#include "core/StringAdditions.h"

namespace {

const QString ZoomFrame = QStringLiteral(
    "<div  ongesturestart=\"gestureStart(event);\"ongesturechange=\"gestureChange(event);\""
    "ongestureend=\"gestureEnd(event);\" >%1</div>");

bool startsWith(QStringView tag, QLatin1StringView name)
{
    return tag.startsWith(name, Qt::CaseInsensitive);
}

// The tag's name: its text up to the first space or "/" after the first character.
QString tagName(QStringView tag)
{
    // Starts at 1, so a leading "/" stays: "TABLE border=1" gives "table", and "/table" gives
    // "/table".
    qsizetype end = 1;
    while (end < tag.size() && !tag.at(end).isSpace() && tag.at(end) != u'/' && tag.at(end) != u'>')
        ++end;
    return tag.left(end).toString().toLower();
}

} // namespace

QList<GRPictureRef> GRSummaryHtml::imagesFromHtml(const QString &html, const PictureLookup &saved)
{
    QList<GRPictureRef> pictures;
    qsizetype tagStart = -1;
    // linkStart marks the text of the last a tag opened and is -1 once "</a>" closes it; tagStart
    // is -1 outside a tag.
    qsizetype linkStart = -1;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        if (c == u'<') {
            tagStart = i + 1;
            // A later '<' before any '>' starts the tag again from there.
            ++i;
            continue;
        }
        if (c != u'>' || tagStart < 0)
            continue;
        const QStringView tag = QStringView(html).mid(tagStart, i - tagStart);
        if (startsWith(tag, QLatin1StringView("a"))) {
            linkStart = tagStart;
        } else if (startsWith(tag, QLatin1StringView("/a"))) {
            linkStart = -1;
        } else if (startsWith(tag, QLatin1StringView("img"))) {
            const QString width = valueForAttribute(html, "width=\"", tagStart, tag.size());
            // A missing width keeps the picture; a width that does not parse as a positive integer
            // drops it, "0" and "100%" alike.
            if (width.isNull() || width.toInt() > 0) {
                const QString src = valueForAttribute(html, "src=\"", tagStart, tag.size());
                if (!src.isEmpty()) {
                    // A record the lookup knows is used as it is; only a new one reads the href of
                    // the surrounding link.
                    GRPictureRef picture = saved ? saved(src) : nullptr;
                    if (!picture) {
                        picture = GRPicture::picture();
                        picture->src = src;
                        if (linkStart >= 0)
                            picture->href = valueForAttribute(html, "href=\"", linkStart, i - linkStart);
                    }
                    // A source that repeats is appended again.
                    pictures.append(picture);
                }
            }
        }
        tagStart = -1;
    }
    return pictures;
}

QString GRSummaryHtml::localHtmlFromHtml(const QString &html, const PictureLookup &known)
{
    QString out;
    out.reserve(html.size());
    qsizetype at = 0;
    while (at < html.size()) {
        const qsizetype open = html.indexOf(u'<', at);
        const qsizetype close = open < 0 ? -1 : html.indexOf(u'>', open + 1);
        // An unclosed '<' and the text after it are copied unchanged.
        if (open < 0 || close < 0) {
            out += QStringView(html).mid(at);
            break;
        }
        out += QStringView(html).mid(at, open - at);
        const QString tag = html.mid(open, close + 1 - open);
        const QStringView inner = QStringView(tag).mid(1, tag.size() - 2);
        at = close + 1;
        const QString name = tagName(inner);
        // Table tags are dropped, but the text between them is kept.
        if (name == "table" || name == "/table")
            continue;
        if (startsWith(inner, QLatin1StringView("img"))) {
            const QString src = valueForAttribute(tag, "src=\"", 0, tag.size());
            // Null without a source or a lookup, or for a source the lookup does not know; such
            // tags are copied unchanged.
            if (const GRPictureRef picture = src.isEmpty() || !known ? nullptr : known(src)) {
                QString local = tag;
                // Every occurrence of the source in the tag is replaced, not just the src value.
                if (!picture->file.isEmpty())
                    local.replace(src, picture->file);
                // Linked to its own source only when the record has no href.
                if (picture->href.isEmpty())
                    local = QStringLiteral("<a href=\"%1\">%2</a>").arg(picture->src, local);
                out += ZoomFrame.arg(local);
                continue;
            }
        }
        out += tag;
    }
    return out;
}

void GRSummaryHtml::removeContentsFromHtml(const QStringList &contents, QString &html)
{
    const QString openMark = QStringLiteral("<blockquote>");
    const QString closeMark = QStringLiteral("</blockquote>");
    for (const QString &text : contents) {
        if (text.isEmpty())
            continue;
        // For the text "quoted", the last "quoted" is found, then the nearest "<blockquote>"
        // before it and "</blockquote>" after it. Everything from the first mark through the
        // second is removed. Texts are handled in order, each on the HTML already cut.
        const qsizetype found = html.lastIndexOf(text);
        if (found < 0)
            continue;
        const qsizetype open = html.lastIndexOf(openMark, found);
        const qsizetype close = html.indexOf(closeMark, found + text.size());
        if (open < 0 || close < 0)
            continue;
        html.remove(open, close + closeMark.size() - open);
    }
}
