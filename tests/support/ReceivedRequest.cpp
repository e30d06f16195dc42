/*
 * Finds a request's first header by name, ignoring case; hasHeader relies on header answering null
 * only for an absent name.
 */
#include "support/ReceivedRequest.h"

namespace testsupport {

QByteArray ReceivedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QByteArray("") : value;
    }
    return {};
}

bool ReceivedRequest::hasHeader(const QByteArray &name) const
{
    return !header(name).isNull();
}

} // namespace testsupport
