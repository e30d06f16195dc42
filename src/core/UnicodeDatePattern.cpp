#include "core/UnicodeDatePattern.h"

// Turns a Unicode date pattern into Qt's format: the letters both share keep their
// meaning, weekday names ("E") and the day period ("a") are renamed, quoted text stays.
QString UnicodeDatePattern::toQtFormat(const QString &pattern)
{
    QString format;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        if (c == u'\'') {
            // Quoted literal text (or '' for a quote) is written the same way in both.
            const qsizetype close = pattern.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? pattern.size() : close + 1;
            format += QStringView(pattern).mid(i, end - i);
            i = end;
            continue;
        }
        switch (c.unicode()) {
        case 'E':
            format += run >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            break;
        case 'a':
            format += QStringLiteral("AP");
            break;
        case 'y':
            format += run == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'M':
        case 'd':
        case 'H':
        case 'h':
        case 'm':
        case 's':
            format += QString(run, c);
            break;
        default:
            if (c.isLetter())
                format += u'\'' + QString(run, c) + u'\'';
            else
                format += QString(run, c);
        }
        i += run;
    }
    return format;
}
