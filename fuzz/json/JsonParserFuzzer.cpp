// Feeds arbitrary bytes to the JSON reader; whatever it accepts must survive a write and
// read back to the same value.
#include "json/JTJsonParser.h"
#include "json/JTJsonWriter.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    JTJsonParser parser;
    const QVariant value = parser.objectWithUtf8(input);
    if (!value.isValid()) {
        if (parser.errorTrace().isEmpty())
            __builtin_trap();
        return 0;
    }
    JTJsonWriter writer;
    const QString written = writer.stringWithObject(value);
    if (written.isNull() || parser.objectWithString(written) != value)
        __builtin_trap();
    return 0;
}
