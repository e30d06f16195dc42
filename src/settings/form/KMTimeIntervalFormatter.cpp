/*
 * Splits a rounded number of seconds into hours, minutes and seconds, then writes them either as
 * words or as zero-padded clock fields separated by colons.
 */
#include "settings/form/KMTimeIntervalFormatter.h"

#include "platform/foundation/Assert.h"

#include <QStringList>
#include <cmath>

namespace {

QString twoDigits(qint64 number)
{
    // Only single digits are padded: 7 gives "07", while 125 stays "125".
    return (number <= 9 ? QStringLiteral("0") : QString()) + QString::number(number);
}

QString counted(qint64 number, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(number).arg(QLatin1String(number == 1 ? one : many));
}

} // namespace

void KMTimeIntervalFormatter::setStyle(int style)
{
    if (style != Words && style != Clock)
        foundation::assertionFailed("not implemented", __FILE__, __LINE__);
    m_style = style;
}

QString KMTimeIntervalFormatter::stringForTimeInterval(double seconds) const
{
    const qint64 total = qint64(std::round(seconds));
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    const qint64 rest = total % 60;
    if (m_style == Clock) {
        QString text = twoDigits(minutes) + u':' + twoDigits(rest);
        // Hours appear only from one hour up: 3725 seconds gives "01:02:05", while 65 seconds
        // gives "01:05".
        return hours >= 1 ? twoDigits(hours) + u':' + text : text;
    }
    QStringList parts;
    if (hours > 0)
        parts << QStringLiteral("%1 h").arg(hours);
    if (minutes > 0)
        parts << counted(minutes, "min", "mins");
    if (rest > 0)
        parts << counted(rest, "sec", "secs");
    // Zero units are left out, so 3605 seconds gives "1 h 5 secs". Hours are always "h", and a
    // total of zero gives "0 secs".
    return parts.isEmpty() ? QStringLiteral("0 secs") : parts.join(u' ');
}
