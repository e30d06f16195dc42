#pragma once

#include "reader/model/GRPicture.h"

#include <QList>
#include <QStringList>
#include <functional>

// The operations on an item's summary HTML: finding its pictures, pointing them at the
// downloaded copies, and cutting quoted blocks out.
class GRSummaryHtml {
public:
    using PictureLookup = std::function<GRPictureRef(const QString &src)>;

    // Every "img" tag of the HTML with a source, in document order, unless its width is 0:
    // the known record for that source (from `saved`) or a new one with the link around it.
    static QList<GRPictureRef> imagesFromHtml(const QString &html, const PictureLookup &saved);
    // The HTML with each known picture (from `known`) pointed at its file, wrapped in a link to
    // itself when no link surrounds it, and in the zooming frame; table tags dropped.
    static QString localHtmlFromHtml(const QString &html, const PictureLookup &known);
    // For each text, the block quote around its last occurrence is cut from the HTML.
    static void removeContentsFromHtml(const QStringList &contents, QString &html);
};
