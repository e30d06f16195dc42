#pragma once

#include "reading/reader/GRShareMenu.h"

#include <QString>

// The texts a share composes from its item: the mail bodies and the note application's content.
// Feed text enters them as it is (the summary is HTML already); the link is escaped wherever it
// enters HTML.
class GRShareTexts {
public:
    static constexpr qsizetype kNoteSummaryLength = 3000;

    // The summary, then the link, for the item mail; the promotion signature follows it.
    static QString combinedHTMLStringForItemManagerMail(const GRShareContent &item);
    static QString itemMailBody(const GRShareContent &item);
    // The note: the link alone when there is no summary (escaped when the note is HTML), else the
    // summary cut to its first 3000 characters, an ellipsis block and the link.
    static QString combinedHTMLStringForEvernote(const GRShareContent &item);
    static QString evernoteMimeType(const GRShareContent &item);
    // The recommendation page with the store link, and its signature.
    static QString combineEmailHtml();
    static QString recommendationMailSubject();
    static QString recommendationMailBody();
    static QString supportMailSubject();
    static QString supportMailBody();
    static QString supportAddress();

    // The text cut to at most `length` UTF-16 units, never between the halves of a surrogate pair.
    static QString cutOnWholeCharacters(const QString &text, qsizetype length);
};
