/*
 * Pulls web links out of plain text in three passes. First, carriage returns, newlines and tabs
 * become spaces. Next, a space goes before each occurrence of a link prefix, so that a link glued
 * to a word starts its own word. Last, each space-separated word that begins with a prefix is
 * kept, with its surrounding punctuation trimmed.
 */
#include "core/LinkExtractor.h"

#include <algorithm>

namespace {

const QStringList &prefixes()
{
    static const QStringList list = {QStringLiteral("http://"), QStringLiteral("https://"),
                                     QStringLiteral("ftp://"), QStringLiteral("www.")};
    return list;
}

bool isTrimmed(QChar c)
{
    static const QString punctuation = QStringLiteral(":,'\"[];.()<>{}");
    return punctuation.contains(c);
}

} // namespace

QStringList LinkExtractor::linksInText(const QString &text)
{
    QString spaced = text;
    for (QChar &c : spaced)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';

    // A link glued to the word before it starts a word of its own. Spaces never create
    // or split an occurrence, so every place is found in one pass over the text.
    QList<bool> spaceBefore(spaced.size() + 1, false);
    for (const QString &prefix : prefixes()) {
        for (qsizetype at = spaced.indexOf(prefix, 0, Qt::CaseInsensitive); at >= 0;
             at = spaced.indexOf(prefix, at + 1, Qt::CaseInsensitive)) {
            const bool inScheme = prefix == QLatin1String("www.") && at >= 3
                && QStringView(spaced).mid(at - 3, 3) == QLatin1String("://");
            if (!inScheme)
                spaceBefore[at] = true;
        }
    }
    QString separated;
    separated.reserve(spaced.size() * 2);
    // A space is inserted before each marked position. Split skips empty parts, so a mark after an
    // existing space adds nothing.
    for (qsizetype i = 0; i < spaced.size(); ++i) {
        if (spaceBefore[i])
            separated += u' ';
        separated += spaced.at(i);
    }

    QStringList links;
    for (const QString &word : separated.split(u' ', Qt::SkipEmptyParts)) {
        const bool isLink = std::any_of(prefixes().cbegin(), prefixes().cend(), [&](const QString &prefix) {
            return word.startsWith(prefix, Qt::CaseInsensitive);
        });
        if (!isLink)
            continue;
        qsizetype begin = 0;
        qsizetype end = word.size();
        while (begin < end && isTrimmed(word.at(begin)))
            ++begin;
        while (end > begin && isTrimmed(word.at(end - 1)))
            --end;
        if (end > begin)
            links << word.mid(begin, end - begin);
    }
    return links;
}
