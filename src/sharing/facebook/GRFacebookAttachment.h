#pragma once

#include <QString>

// The JSON texts the stream publish page takes with an item: the attachment describing it and
// the action link back to it. Written by the JSON writer, so quotes and backslashes in a title
// or a link stay inside their strings.
struct GRFacebookAttachment {
    QString itemTitle;
    QString itemSummary;
    QString itemLink;
    QString imgLink;

    // An empty value leaves its member out; the others are still written. "media" only with a
    // picture.
    QString json() const;
    static QString actionLinks(const QString &link);
};
