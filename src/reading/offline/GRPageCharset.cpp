#include "reading/offline/GRPageCharset.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Declarations sit in the head; a page is not searched further than this.
constexpr qsizetype MetaSearchLimit = 64 * 1024;

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
        || c == '.' || c == ':';
}

// The charset name that starts at `from` (spaces and one quote skipped).
QByteArray nameAt(const QByteArray &text, qsizetype from)
{
    while (from < text.size() && (text.at(from) == ' ' || text.at(from) == '\t'))
        ++from;
    if (from < text.size() && (text.at(from) == '"' || text.at(from) == '\''))
        ++from;
    qsizetype end = from;
    while (end < text.size() && isNameCharacter(text.at(end)))
        ++end;
    return text.mid(from, end - from);
}

// A decoder for the name, or none when the platform does not know it. Pages that claim UTF-16
// in a meta element were decoded before they could say so: they are UTF-8.
std::optional<QStringDecoder> decoderFor(QByteArray name, bool fromMeta)
{
    if (name.isEmpty())
        return std::nullopt;
    if (fromMeta && name.toLower().startsWith("utf-16"))
        name = "UTF-8";
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        return std::nullopt;
    return decoder;
}

} // namespace

QByteArray GRPageCharset::charsetFromContentType(const QByteArray &contentType)
{
    const QList<QByteArray> parameters = contentType.split(';');
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals > 0 && parameter.left(equals).trimmed().toLower() == "charset")
            return nameAt(parameter, equals + 1);
    }
    return {};
}

QByteArray GRPageCharset::charsetFromMeta(const QByteArray &page)
{
    static const QRegularExpression meta(QStringLiteral("<meta\\b[^>]*?\\bcharset\\s*=\\s*"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QByteArray head = page.left(MetaSearchLimit);
    // Latin-1 keeps every byte at its offset, so the match points into `head`.
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(head));
    return match.hasMatch() ? nameAt(head, match.capturedEnd()) : QByteArray();
}

QString GRPageCharset::decodePage(const QByteArray &page, const QByteArray &contentType)
{
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(page))
        return QStringDecoder(*bom).decode(page);
    std::optional<QStringDecoder> decoder = decoderFor(charsetFromContentType(contentType), false);
    if (!decoder)
        decoder = decoderFor(charsetFromMeta(page), true);
    if (!decoder)
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder->decode(page);
}
