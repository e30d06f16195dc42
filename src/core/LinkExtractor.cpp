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

    // A link glued to the word before it starts a word of its own.
    for (const QString &prefix : prefixes()) {
        qsizetype at = spaced.lastIndexOf(prefix, -1, Qt::CaseInsensitive);
        while (at >= 0) {
            const bool inScheme = prefix == QLatin1String("www.") && at >= 3
                && QStringView(spaced).mid(at - 3, 3) == QLatin1String("://");
            if (!inScheme)
                spaced.insert(at, u' ');
            if (at == 0)
                break;
            at = spaced.lastIndexOf(prefix, at - 1, Qt::CaseInsensitive);
        }
    }

    QStringList links;
    for (const QString &word : spaced.split(u' ', Qt::SkipEmptyParts)) {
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
