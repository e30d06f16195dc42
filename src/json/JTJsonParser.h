#pragma once

#include "json/JTJsonBase.h"

#include <QByteArray>
#include <QVariant>
#include <string>

// Strict JSON reader. Objects become QVariantMap, arrays QVariantList, strings QString,
// true/false bool, null the null marker (QVariant::fromValue(nullptr)), integers that fit
// 64 bits qint64 and every other number a foundation::DecimalNumber, which keeps its digits.
// The top level must be an object or an array. One parser serves one thread at a time.
class JTJsonParser : public JTJsonBase {
public:
    // The object or array, or an invalid QVariant with errorTrace() filled.
    QVariant objectWithString(const QString &text);
    QVariant objectWithString(const QString &text, foundation::Error *error);
    // The same from UTF-8 bytes, as replies arrive, without a detour through UTF-16.
    QVariant objectWithUtf8(const QByteArray &utf8);
    QVariant objectWithUtf8(const QByteArray &utf8, foundation::Error *error);

private:
    QVariant parse(const char *begin, const char *end);
    bool scanValue(QVariant &value);
    bool scanArray(QVariant &value);
    bool scanObject(QVariant &value);
    bool scanString(QString &string);
    bool scanRestOfString(QString &string);
    bool scanUnicodeChar(char32_t &codePoint);
    bool scanHexQuad(char32_t &quad);
    bool scanNumber(QVariant &value);
    bool scanLiteral(const char *rest, qsizetype length, const char *message);
    void skipWhitespace();
    bool atEnd() const { return m_c >= m_end; }

    const char *m_c = nullptr;
    const char *m_end = nullptr;
    std::string m_buffer; // escaped strings are assembled here as UTF-8
};
