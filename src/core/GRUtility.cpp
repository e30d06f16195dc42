/*
 * Implements GRUtility's static helpers, most by forwarding to the escaping, entity, ad-filter,
 * link and bitmap helpers. A few are computed here: the query escaping of an address, the
 * picture-extension test, the upper-case MD5, tag and bracket stripping, the percent-escaped
 * account file name and the schema-defaults reader. defaultsWithPlistFile drives collectDefaults,
 * which reads one plist from the bundle and recurses into child panes, sharing one visited set and
 * one output map across the recursion. The only state kept between calls is the function-local
 * extension list.
 */
#include "core/GRUtility.h"

#include "core/AdFilter.h"
#include "core/BitmapDrawing.h"
#include "core/GRConfiguration.h"
#include "core/HtmlEntityDecoder.h"
#include "core/LinkExtractor.h"
#include "core/UnicodeDatePattern.h"
#include "core/UrlEscaping.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QSet>
#include <QStringList>

namespace {

// Host-bound values of the services the helpers recognise.
const QString kGoogleMailDomain = QStringLiteral("gmail.com");
const QString kAppStoreHost = QStringLiteral("itunes.apple.com");

// Depth-first: entries apply in order, and a child pane is read where its File entry appears, so a
// later entry for the same key, in this pane or a later child, overwrites an earlier one.
void collectDefaults(const QString &name, const foundation::Bundle &bundle, QSet<QString> &visited,
                     QVariantMap &defaults)
{
    // A pane that names itself, directly or through its children, is read once.
    if (visited.contains(name))
        return;
    // Marked before the file is looked up, so a missing pane is also tried only once.
    visited.insert(name);
    const QString path = bundle.pathForResource(name, QStringLiteral("plist"));
    if (path.isEmpty())
        return;
    // A file that cannot be read, or whose root is not a dictionary, gives an empty list, so the
    // pane adds nothing.
    const QVariantList specifiers =
        foundation::PropertyList::readFile(path).toMap().value(QStringLiteral("PreferenceSpecifiers")).toList();
    for (const QVariant &entry : specifiers) {
        const QVariantMap specifier = entry.toMap();
        const QVariant key = specifier.value(QStringLiteral("Key"));
        const QVariant value = specifier.value(QStringLiteral("DefaultValue"));
        // An entry counts only with both Key and DefaultValue; one lacking either but naming a
        // File is followed as a child pane.
        if (key.isValid() && value.isValid())
            defaults.insert(key.toString(), value);
        else if (specifier.contains(QStringLiteral("File")))
            collectDefaults(specifier.value(QStringLiteral("File")).toString(), bundle, visited, defaults);
    }
}

} // namespace

QString GRUtility::urlEncode(const QString &string)
{
    // An empty leave-unescaped set, so every character outside the plain set is escaped.
    return UrlEscaping::urlEncode(string, QString());
}

QString GRUtility::urlEncode(const QString &string, const QString &leaveUnescaped)
{
    return UrlEscaping::urlEncode(string, leaveUnescaped);
}

QString GRUtility::webParamEncode(const QString &string)
{
    return UrlEscaping::webParamEncode(string);
}

QString GRUtility::urlDecode(const QString &string)
{
    return UrlEscaping::urlDecode(string);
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
    // toHex gives lower-case digits; toUpper turns them upper-case.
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
    // Uses the application's main bundle.
    return defaultsWithPlistFile(name, foundation::Bundle::mainBundle());
}

QVariantMap GRUtility::defaultsWithPlistFile(const QString &name, const foundation::Bundle &bundle)
{
    QVariantMap defaults;
    // A fresh set on each call, so a later call reads every pane again.
    QSet<QString> visited;
    collectDefaults(name, bundle, visited, defaults);
    return defaults;
}

bool GRUtility::isiTunesLink(const QString &urlString)
{
    // A match of either test anywhere in the string counts, query and fragment included.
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

QString GRUtility::promotionEmailWithMessage(const QString &message)
{
    // Both inserted values are HTML-escaped, while the message is appended as it is; each "60%" in
    // the style is followed by "," or ")", so arg() does not read it as a placeholder.
    return message
        + QStringLiteral("<br><div style=\"color:rgb(60%,60%,60%)\">Sent with <a href=\"%1\" "
                         "style=\"text-decoration:underline;color:rgb(60%,60%,60%)\">%2</a></div>")
              .arg(GRConfiguration::applicationiTunesURL().toHtmlEscaped(),
                   GRConfiguration::applicationName().toHtmlEscaped());
}

QString GRUtility::shrinkString(const QString &string, qsizetype maxCount)
{
    return string.size() > maxCount ? string.left(maxCount) : string;
}

QString GRUtility::stringWithDate(const QDateTime &date, const QString &format)
{
    // The date is moved to local time and the Unicode pattern converted to Qt's format before the
    // default locale formats it.
    return QLocale().toString(date.toLocalTime(), UnicodeDatePattern::toQtFormat(format));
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
        // The cap counts characters kept before leading blanks are stripped, so the result can be
        // shorter than maxCount. Example: " <b>hi</b>" with maxCount 3 keeps " hi" and returns
        // "hi".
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
    // The opening character comes first, the closing one second.
    QF_ASSERT(2 == pairCharacters.length());
    if (string.isNull())
        return {};
    // Works on characters, so no multi-byte character can be split.
    const QChar open = pairCharacters.at(0);
    const QChar close = pairCharacters.at(1);
    QString out;
    out.reserve(string.size());
    int count = 0;
    // Example: "()" with "a(b(c)d)e" gives "ae"; nesting is counted, so the inner ")" does not end
    // the outer pair.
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
    return BitmapDrawing::createImage(image, width, height);
}

QImage GRUtility::thumbImageWithImage(const QImage &image, QSize size, bool clip)
{
    return BitmapDrawing::thumbImageWithImage(image, size, clip);
}

QString GRUtility::fileNameForAccount(const QString &email)
{
    // Tests single bytes of the UTF-8 form, so each non-ASCII character, being multi-byte, is
    // escaped byte by byte.
    const auto isPlain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@'
            || c == '.' || c == '_' || c == '+' || c == '-';
    };
    QString name;
    const QByteArray bytes = email.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // A dot is escaped only at position 0, so ".." becomes "%2E." and ".x" becomes "%2Ex".
        if (isPlain(c) && !(i == 0 && c == '.'))
            name += QLatin1Char(c);
        else
            name += QStringLiteral("%%1").arg(uchar(c), 2, 16, QLatin1Char('0')).toUpper();
    }
    return name;
}
