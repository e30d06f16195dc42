/*
 * Rebuilds an entry's summary HTML chunk by chunk, tracking whether a tag is open, where the
 * current image and link tags began, and which pictures appeared. append records positions as tag
 * names arrive. At the ">" that closes an image tag, finishImageTag reads the tag's attributes and
 * skips pictures one pixel wide or less. addImage then lists the picture with its enclosing link,
 * or with a link to itself that finishImageTag inserts first.
 */
#include "reader/parsers/AtomSummaryCopy.h"

#include "core/GRUtility.h"
#include "platform/foundation/Value.h"
#include "reader/parsers/GRLibXMLItemParser.h"

#include <QUrl>
#include <QVariantMap>

namespace {
const QString kSourceAttribute = QStringLiteral("src=\"");
const QString kWidthAttribute = QStringLiteral("width=\"");
const QString kHrefAttribute = QStringLiteral("href=\"");
} // namespace

void AtomSummaryCopy::append(QString chunk)
{
    if (chunk == QLatin1String("<")) {
        ++m_tagLevel;
    } else if (chunk == QLatin1String(">")) {
        // A stray ">" in the text is no tag end; the level never wraps below zero.
        if (m_tagLevel > 0)
            --m_tagLevel;
        if (m_imageIndex > 0)
            finishImageTag(chunk);
    } else if (m_tagLevel > 0) {
        if (chunk.startsWith(QLatin1String("img")))
            m_imageIndex = m_text.size();
        else if (chunk.startsWith(QLatin1String("a href")))
            m_linkIndex = m_text.size();
        else if (chunk.startsWith(QLatin1String("/a")))
            m_linkIndex = 0;
    }
    m_text += chunk;
}

void AtomSummaryCopy::finishImageTag(QString &chunk)
{
    const QString tag = m_text.mid(m_imageIndex);
    m_imageIndex = 0;
    const QString source = GRLibXMLItemParser::valueForAttribute(kSourceAttribute, tag);
    if (source.isNull())
        return;
    // One-pixel pictures are counters, not content.
    const QString width = GRLibXMLItemParser::valueForAttribute(kWidthAttribute, tag);
    if (!width.isNull() && foundation::integerValue(width) <= 1)
        return;

    if (m_linkIndex > 0) {
        const QString href = GRLibXMLItemParser::valueForAttribute(kHrefAttribute, m_text.mid(m_linkIndex));
        const QString link = href.isNull()
            ? QString()
            : GRUtility::decodeSpecialCharactersEx(QUrl::fromPercentEncoding(href.toUtf8()));
        addImage(source, link);
        return;
    }
    // The closing ">" is not appended yet, so the last "<" is taken as the image tag's start. The
    // link opening goes before it, and the replaced chunk closes both the image tag and the new
    // link.
    const qsizetype tagStart = m_text.lastIndexOf(QLatin1Char('<'));
    m_text.insert(tagStart, QStringLiteral("<a href=\"%1\">").arg(source));
    chunk = QStringLiteral("></a>");
    addImage(source, source);
}

void AtomSummaryCopy::addImage(const QString &source, const QString &link)
{
    QVariantMap record{{QStringLiteral("image_source"), source}};
    if (!link.isNull())
        record.insert(QStringLiteral("link_source"), link);
    if (!m_images.contains(record))
        m_images.append(record);
}
