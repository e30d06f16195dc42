// Sign-in replies come from the network (or from a captive portal in its place).
#include "reader/sync/GRClientLogin.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVariantMap pairs = GRClientLogin::parseLoginString(reply);
    // Every key and value is a piece of the reply.
    qsizetype total = 0;
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        total += it.key().size() + it.value().toString().size();
    if (total > reply.size())
        __builtin_trap();
    return 0;
}
