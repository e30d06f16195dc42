/*
 * Writes a value as JSON with a fresh writer. When the result is a null string, it logs the
 * writer's error trace and still returns that null string.
 */
#include "json/JSONRepresentation.h"

#include "json/JTJsonWriter.h"
#include "json/JsonErrorTrace.h"
#include "platform/foundation/Log.h"

QString JSONRepresentation(const QVariant &object)
{
    JTJsonWriter writer;
    const QString json = writer.stringWithObject(object);
    if (json.isNull())
        foundation::log(QStringLiteral("-JSONRepresentation failed. Error trace is: %1")
                            .arg(describeJsonErrorTrace(writer.errorTrace())));
    return json;
}
