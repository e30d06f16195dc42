// Feeds arbitrary bytes to the JSON reader; whatever it accepts must survive a write and
// read back to the same value.
#include "json/JTJsonParser.h"
#include "json/JTJsonWriter.h"
#include "platform/foundation/DecimalNumber.h"
#include "platform/foundation/Value.h"

#include <QByteArray>
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Equal values, numbers by their decimal text: a decimal number written without a fraction
// reads back as an integer.
bool sameValue(const QVariant &a, const QVariant &b)
{
    const QMetaType decimal = QMetaType::fromType<foundation::DecimalNumber>();
    if (a.metaType() == decimal || b.metaType() == decimal)
        return foundation::stringValue(a) == foundation::stringValue(b);
    if (a.typeId() == QMetaType::QVariantList && b.typeId() == QMetaType::QVariantList) {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        return left.size() == right.size() && std::equal(left.cbegin(), left.cend(), right.cbegin(), sameValue);
    }
    if (a.typeId() == QMetaType::QVariantMap && b.typeId() == QMetaType::QVariantMap) {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        const auto sameMember = [&](const QString &key) { return sameValue(left[key], right[key]); };
        return left.keys() == right.keys() && std::all_of(left.keyBegin(), left.keyEnd(), sameMember);
    }
    return a == b;
}

} // namespace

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
    if (written.isNull() || !sameValue(parser.objectWithString(written), value))
        __builtin_trap();
    return 0;
}
