/*
 * Parses JSON text or UTF-8 bytes with a fresh parser on each call. When the result is invalid, it
 * logs the parser's error trace and returns an invalid QVariant.
 */
#include "json/JSONValue.h"

#include "json/JTJsonParser.h"
#include "json/JsonErrorTrace.h"
#include "platform/foundation/Log.h"

namespace {

// The QString and QByteArray overloads share this one failure path.
QVariant logFailure(const JTJsonParser &parser)
{
    foundation::log(QStringLiteral("-JSONValue failed. Error trace is: %1")
                        .arg(describeJsonErrorTrace(parser.errorTrace())));
    return {};
}

} // namespace

QVariant JSONValue(const QString &text)
{
    JTJsonParser parser;
    const QVariant value = parser.objectWithString(text);
    return value.isValid() ? value : logFailure(parser);
}

QVariant JSONValue(const QByteArray &utf8)
{
    JTJsonParser parser;
    const QVariant value = parser.objectWithUtf8(utf8);
    return value.isValid() ? value : logFailure(parser);
}
