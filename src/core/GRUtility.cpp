#include "core/GRUtility.h"

#include "core/AdFilter.h"
#include "core/HtmlEntityDecoder.h"
#include "core/LinkExtractor.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QPainter>
#include <QSet>
#include <QStringList>

namespace {

// URL punctuation that urlEncode escapes although a URL may hold it, and that urlDecode
// keeps escaped.
const QString kPunctuation = QStringLiteral("!@$&*()_+-=,./?;':");
// Punctuation a URL may hold unescaped.
const QString kUrlLegal = QStringLiteral("-_.!~*'();/?:@&=+$,");

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isAsciiAlphanumeric(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

void appendEscaped(QString &out, char32_t c)
{
    const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        out += QLatin1Char('%');
        out += QLatin1Char(kHexDigits[b >> 4]);
        out += QLatin1Char(kHexDigits[b & 0xF]);
    }
}

// Walks the string by code point; keep(c) decides which stay as they are.
template<typename Keep>
QString escape(const QString &string, Keep keep)
{
    if (string.isNull())
        return {};
    QString out;
    out.reserve(string.size() * 3 / 2);
    const qsizetype n = string.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = string.at(i);
        if (c.isHighSurrogate() && i + 1 < n && string.at(i + 1).isLowSurrogate()) {
            const char32_t point = QChar::surrogateToUcs4(c, string.at(i + 1));
            if (keep(point))
                out += string.mid(i, 2);
            else
                appendEscaped(out, point);
            ++i;
        } else if (keep(c.unicode())) {
            out += c;
        } else {
            appendEscaped(out, c.unicode());
        }
    }
    return out;
}

bool contains(const QString &set, char32_t c)
{
    return c <= 0xFFFF && set.contains(QChar(static_cast<char16_t>(c)));
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

void collectDefaults(const QString &name, const foundation::Bundle &bundle, QSet<QString> &visited,
                     QVariantMap &defaults)
{
    // A pane that names itself, directly or through its children, is read once.
    if (visited.contains(name))
        return;
    visited.insert(name);
    const QString path = bundle.pathForResource(name, QStringLiteral("plist"));
    if (path.isEmpty())
        return;
    const QVariantList specifiers =
        foundation::PropertyList::readFile(path).toMap().value(QStringLiteral("PreferenceSpecifiers")).toList();
    for (const QVariant &entry : specifiers) {
        const QVariantMap specifier = entry.toMap();
        const QVariant key = specifier.value(QStringLiteral("Key"));
        const QVariant value = specifier.value(QStringLiteral("DefaultValue"));
        if (key.isValid() && value.isValid())
            defaults.insert(key.toString(), value);
        else if (specifier.contains(QStringLiteral("File")))
            collectDefaults(specifier.value(QStringLiteral("File")).toString(), bundle, visited, defaults);
    }
}

// Host-bound values of the services the helpers recognise.
const QString kGoogleMailDomain = QStringLiteral("gmail.com");
const QString kAppStoreHost = QStringLiteral("itunes.apple.com");

// Turns a Unicode date pattern into Qt's format: the letters both share keep their
// meaning, weekday names ("E") and the day period ("a") are renamed, quoted text stays.
QString qtDateFormat(const QString &pattern)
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

// A cleared premultiplied bitmap ready to draw into; null (and logged) when too large.
QImage makeBitmap(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull()) {
        foundation::log(QStringLiteral("Memory not allocated!"));
        return {};
    }
    bitmap.fill(Qt::transparent);
    return bitmap;
}

} // namespace

QString GRUtility::urlEncode(const QString &string)
{
    return urlEncode(string, QString());
}

QString GRUtility::urlEncode(const QString &string, const QString &leaveUnescaped)
{
    return escape(string, [&](char32_t c) {
        return isAsciiAlphanumeric(c) || c == '~' || contains(leaveUnescaped, c);
    });
}

QString GRUtility::webParamEncode(const QString &string)
{
    static const QString alsoEscaped = QStringLiteral("&, +");
    return escape(string, [](char32_t c) {
        return isAsciiAlphanumeric(c) || (contains(kUrlLegal, c) && !contains(alsoEscaped, c));
    });
}

QString GRUtility::urlDecode(const QString &string)
{
    if (string.isNull())
        return {};
    // Decoded bytes gather here until the next literal character, so that multi-byte
    // UTF-8 sequences written as several escapes become one character.
    QString out;
    QByteArray pending;
    const auto flush = [&] {
        out += QString::fromUtf8(pending);
        pending.clear();
    };
    const qsizetype n = string.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = string.at(i);
        if (c == QLatin1Char('%') && i + 2 < n) {
            const int high = hexValue(string.at(i + 1));
            const int low = hexValue(string.at(i + 2));
            if (high >= 0 && low >= 0) {
                const char byte = static_cast<char>(high * 16 + low);
                if (kPunctuation.contains(QLatin1Char(byte))) {
                    flush();
                    out += string.mid(i, 3);
                } else {
                    pending += byte;
                }
                i += 2;
                continue;
            }
        }
        flush();
        out += c;
    }
    flush();
    return out;
}

QString GRUtility::urlEncodeURL(const QString &urlString)
{
    const qsizetype question = urlString.indexOf(QLatin1Char('?'));
    if (question < 0 || hasImageSuffix(urlString))
        return urlString;
    return urlString.left(question + 1)
        + urlEncode(urlString.mid(question + 1), QStringLiteral("%"));
}

bool GRUtility::hasImageSuffix(const QString &urlString)
{
    static const QStringList extensions = {
        QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("gif"),
        QStringLiteral("bmp"), QStringLiteral("jpeg"), QStringLiteral("pic"),
        QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("bmpf"),
        QStringLiteral("ico"), QStringLiteral("cur"), QStringLiteral("xbm"),
    };
    const qsizetype dot = urlString.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return extensions.contains(urlString.mid(dot + 1), Qt::CaseInsensitive);
}

QString GRUtility::md5(const QString &string)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(string.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}

QString GRUtility::documentPath()
{
    return foundation::StandardPaths::documentsPath();
}

QString GRUtility::cachesPath()
{
    return foundation::StandardPaths::cachesPath();
}

QVariantMap GRUtility::defaultsWithPlistFile(const QString &name)
{
    return defaultsWithPlistFile(name, foundation::Bundle::mainBundle());
}

QVariantMap GRUtility::defaultsWithPlistFile(const QString &name, const foundation::Bundle &bundle)
{
    QVariantMap defaults;
    QSet<QString> visited;
    collectDefaults(name, bundle, visited, defaults);
    return defaults;
}

bool GRUtility::isiTunesLink(const QString &urlString)
{
    return urlString.contains(QLatin1String("WebObjects/MZStore.woa/wa"))
        || urlString.contains(kAppStoreHost);
}

QString GRUtility::emailAddress(const QString &name, const QString &domain)
{
    if (name.isEmpty() || name.contains(u'@'))
        return name;
    return name + u'@' + domain;
}

QString GRUtility::emailAddressAddendsGoogle(const QString &name)
{
    return emailAddress(name, kGoogleMailDomain);
}

QString GRUtility::shrinkString(const QString &string, qsizetype maxCount)
{
    return string.size() > maxCount ? string.left(maxCount) : string;
}

QString GRUtility::stringWithDate(const QDateTime &date, const QString &format)
{
    return QLocale().toString(date.toLocalTime(), qtDateFormat(format));
}

QString GRUtility::decodeSpecialCharactersEx(const QString &string)
{
    return HtmlEntityDecoder::decodeAll(string);
}

QString GRUtility::decodeSpecialEntity(const QString &reference)
{
    return HtmlEntityDecoder::decodeEntity(reference);
}

QString GRUtility::textFromString(const QString &html, qsizetype maxCount)
{
    if (html.isNull())
        return {};
    QString text;
    int depth = 0;
    for (const QChar c : html) {
        if (text.size() >= maxCount)
            break;
        if (c == u'<')
            ++depth;
        else if (c == u'>')
            --depth; // a stray ">" leaves the depth negative, as the markup says
        else if (depth == 0)
            text += c;
    }
    qsizetype leading = 0;
    while (leading < text.size() && (text.at(leading) == u' ' || text.at(leading) == u'\n'))
        ++leading;
    return text.mid(leading);
}

QString GRUtility::stringByRemovePairCharacters(const QString &pairCharacters, const QString &string)
{
    QF_ASSERT(2 == pairCharacters.length());
    if (string.isNull())
        return {};
    // Works on characters, so no multi-byte character can be split.
    const QChar open = pairCharacters.at(0);
    const QChar close = pairCharacters.at(1);
    QString out;
    out.reserve(string.size());
    int count = 0;
    for (const QChar c : string) {
        if (c == open)
            ++count;
        else if (c == close)
            --count;
        else if (count == 0)
            out += c;
    }
    return out;
}

QString GRUtility::filterAdsInHtml(const QString &html)
{
    return AdFilter::filterAdsInHtml(html);
}

QString GRUtility::filterAdsOffeedburnerInHTML(const QString &html)
{
    return AdFilter::filterAdsOffeedburnerInHTML(html);
}

QStringList GRUtility::getUrlsFromString(const QString &text)
{
    return LinkExtractor::linksInText(text);
}

QImage GRUtility::createImage(const QImage &image, int width, int height)
{
    QImage bitmap = makeBitmap(width, height);
    if (bitmap.isNull() || image.isNull())
        return bitmap;
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, width, height), image);
    return bitmap;
}

QImage GRUtility::thumbImageWithImage(const QImage &image, QSize size, bool clip)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const double W = image.width();
    const double H = image.height();
    const double w = size.width();
    const double h = size.height();
    const bool portrait = W < H;
    QRectF target;
    QSize bitmapSize;
    if (clip) {
        bitmapSize = size;
        if (portrait) {
            const double drawnHeight = H * w / W;
            target = QRectF(0, std::trunc(-(drawnHeight - h) / 2), w, drawnHeight);
        } else {
            const double drawnWidth = W * h / H;
            target = QRectF(std::trunc(-(drawnWidth - w) / 2), 0, drawnWidth, h);
        }
    } else {
        target = portrait ? QRectF(0, 0, W * h / H, h) : QRectF(0, 0, w, H * w / W);
        bitmapSize = QSize(int(target.width()), int(target.height()));
    }
    QImage bitmap = makeBitmap(bitmapSize.width(), bitmapSize.height());
    if (bitmap.isNull())
        return {};
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(target, image);
    return bitmap;
}
