#pragma once

#include <QString>
#include <QVariantList>

// The copy of an entry's summary HTML, built from the text chunks the SAX parser reports.
// The parser reports each escaped "<" and ">" of the HTML as a chunk of its own, which is
// how tags are followed here: every picture gets listed, and a picture not yet inside a link
// is wrapped in a link to itself.
class AtomSummaryCopy {
public:
    void append(QString chunk);

    const QString &text() const { return m_text; }
    // Records {"image_source", "link_source"}, each once, in order of appearance.
    const QVariantList &images() const { return m_images; }

private:
    // At the ">" that closes an image tag; may replace the chunk to close a new link.
    void finishImageTag(QString &chunk);
    void addImage(const QString &source, const QString &link);

    QString m_text;
    QVariantList m_images;
    qsizetype m_imageIndex = 0; // where the open image tag's inside begins, 0 for none
    qsizetype m_linkIndex = 0;  // where the open link tag's inside begins, 0 for none
    unsigned m_tagLevel = 0;
};
