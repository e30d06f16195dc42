/*
 * Turns the font names the system uses into QFonts on installed families. named splits a name at
 * its first dash, looks the family part up in a fixed table through familyFor, and reads bold,
 * italic and weight from the style words after the dash; systemFont and boldSystemFont use the
 * same table. Every font is built by make, so all share whole-pixel sizing, antialiasing and the
 * rule that bold overrides any other weight.
 */
#include "platform/ui/drawing/Font.h"

#include <QHash>
#include <cmath>

namespace ui {

namespace {

// Nimbus Sans (fonts-urw-base35) is metric-compatible with Helvetica; DejaVu Serif stands in for Georgia.
const QHash<QString, QString> &families()
{
    // Built once on first use and shared by every lookup. Keys match exactly, including case and
    // spaces, which is why the spaced and unspaced forms of a name each need an entry.
    static const QHash<QString, QString> map{
        {QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans")},
        {QStringLiteral("HelveticaNeue"), QStringLiteral("Nimbus Sans")},
        {QStringLiteral("Helvetica Neue"), QStringLiteral("Nimbus Sans")},
        {QStringLiteral("Georgia"), QStringLiteral("DejaVu Serif")},
        {QStringLiteral("Arial"), QStringLiteral("Nimbus Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Nimbus Roman")},
        {QStringLiteral("TimesNewRomanPSMT"), QStringLiteral("Nimbus Roman")},
        {QStringLiteral("Courier"), QStringLiteral("Nimbus Mono PS")},
    };
    return map;
}

QFont make(const QString &family, qreal size, bool bold, bool italic, QFont::Weight weight = QFont::Normal)
{
    QFont font(family);
    // The size is rounded to whole pixels and kept at least 1: 12.5 becomes 13 (lround rounds
    // halves away from zero), and 0.4 rounds to 0 and then becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(bold ? QFont::Bold : weight);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

QString Font::familyFor(const QString &family)
{
    // QHash::value returns an empty QString for a missing key, and callers test for that emptiness
    // to detect an unknown family.
    return families().value(family);
}

QFont Font::systemFont(qreal size)
{
    return make(familyFor(QStringLiteral("Helvetica")), size, false, false);
}

QFont Font::boldSystemFont(qreal size)
{
    return make(familyFor(QStringLiteral("Helvetica")), size, true, false);
}

std::optional<QFont> Font::named(const QString &name, qreal size)
{
    const int dash = name.indexOf(QLatin1Char('-'));
    // Only the text before the first dash names the family: "Helvetica-BoldOblique" looks up
    // "Helvetica" and leaves "BoldOblique" as the style, while a name with no dash is looked up
    // whole and has no style.
    const QString family = familyFor(dash < 0 ? name : name.left(dash));
    if (family.isEmpty())
        return std::nullopt;
    const QString style = dash < 0 ? QString() : name.mid(dash + 1);
    // Style words are matched as case-sensitive substrings, so "BoldOblique" gives bold and
    // italic, and "LightItalic" gives italic at Light weight.
    const bool bold = style.contains(QLatin1String("Bold"));
    const bool italic = style.contains(QLatin1String("Italic")) || style.contains(QLatin1String("Oblique"));
    // Light is checked before Medium; a style containing neither word gives Normal.
    const QFont::Weight weight = style.contains(QLatin1String("Light")) ? QFont::Light
                                 : style.contains(QLatin1String("Medium")) ? QFont::Medium
                                                                            : QFont::Normal;
    return make(family, size, bold, italic, weight);
}

} // namespace ui
