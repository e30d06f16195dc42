// Facebook's REST replies come from the network.
#include "sharing/facebook/FBXMLHandler.h"

#include <QVariantList>
#include <QVariantMap>
#include <cstddef>
#include <cstdint>

namespace {

int depthOf(const QVariant &value)
{
    int deepest = 0;
    if (value.typeId() == QMetaType::QVariantMap) {
        for (const QVariant &child : value.toMap())
            deepest = std::max(deepest, depthOf(child));
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &child : value.toList())
            deepest = std::max(deepest, depthOf(child));
    } else {
        return 0;
    }
    return deepest + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), qsizetype(size));
    const FBXMLHandler::Result result = FBXMLHandler::parse(reply);
    // A reply is either values no deeper than the bound, under a named root, or an error.
    if (result.parseError.isNull() && (result.rootName.isEmpty() || depthOf(result.rootObject) > FBXMLHandler::MaximumDepth))
        __builtin_trap();
    if (!result.parseError.isNull() && result.rootObject.isValid())
        __builtin_trap();
    return 0;
}
