// Token replies and form bodies come from servers and users: parsing and re-signing them
// must never crash, whatever the bytes.
#include "oauth/OAMutableURLRequest.h"
#include "oauth/OAParameterAdditions.h"
#include "oauth/OAToken.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const OAToken token = OAToken::createWithHTTPResponseBody(QString::fromUtf8(bytes));

    OAMutableURLRequest request(QUrl("https://api.example.com/x?" + bytes), OAConsumer("k", "s"), token, QString(),
                                nullptr, "nonce", "1");
    request.setMethod("POST");
    request.setBody(bytes);
    request.prepare();
    OAParameterAdditions::parameters(request);
    return 0;
}
