/*
 * Implements the error value: withUnderlying returns a copy that holds its cause through shared
 * ownership, toString prints the chain one error per line, and equality compares the chain
 * recursively.
 */
#include "platform/foundation/Error.h"

namespace foundation {

Error::Error(QString domain, int code, QString description, QVariantMap userInfo)
    : m_domain(std::move(domain)), m_code(code), m_description(std::move(description)),
      m_userInfo(std::move(userInfo))
{
}

Error Error::withUnderlying(const Error &cause) const
{
    Error copy = *this;
    // The cause is held as a shared immutable object, so copies of a chained error share it rather
    // than duplicating the chain.
    copy.m_underlying = std::make_shared<const Error>(cause);
    return copy;
}

QString Error::toString() const
{
    QString text = QStringLiteral("%1 %2: %3").arg(m_domain).arg(m_code).arg(m_description);
    if (m_underlying)
        text += QLatin1Char('\n') + m_underlying->toString();
    return text;
}

bool Error::operator==(const Error &other) const
{
    // userInfo takes no part in equality; causes must be absent on both sides or equal all the way
    // down.
    const bool sameCause = (!m_underlying && !other.m_underlying)
        || (m_underlying && other.m_underlying && *m_underlying == *other.m_underlying);
    return m_domain == other.m_domain && m_code == other.m_code
        && m_description == other.m_description && sameCause;
}

} // namespace foundation
