#include "reading/offline/GRPageCleaner.h"

#include <QRegularExpression>

QString GRPageCleaner::withoutInertElements(const QString &page)
{
    // Elements whose content is raw text or whose content the page never shows here.
    static const QRegularExpression enclosing(
        QStringLiteral("<(script|style|iframe|object|template)\\b[^>]*>.*?</\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression single(QStringLiteral("<(?:frame|embed|link)\\b[^>]*>"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString cleaned = page;
    cleaned.remove(enclosing);
    cleaned.remove(single);
    return cleaned;
}
