/*
 * Keeps the error trace and depth guard that the JSON parser and writer share.
 */
#include "json/JTJsonBase.h"

const QString JTJsonBase::ErrorDomain = QStringLiteral("org.vendrake.JSON.ErrorDomain");

void JTJsonBase::addErrorWithCode(int code, const QString &description)
{
    foundation::Error error(ErrorDomain, code, description);
    // Linking each new error to the previous last entry means the final entry carries the whole
    // chain of causes.
    if (!m_errorTrace.isEmpty())
        error = error.withUnderlying(m_errorTrace.last());
    m_errorTrace.append(error);
}

bool JTJsonBase::enterContainer()
{
    // A maxDepth of 0 or 5000 both give a limit of 2048, while 512 stays 512.
    const quint32 limit = (m_maxDepth == 0 || m_maxDepth > SafeDepth) ? SafeDepth : m_maxDepth;
    if (m_depth >= limit) {
        addErrorWithCode(NestedTooDeep, QStringLiteral("Nested too deep"));
        return false;
    }
    ++m_depth;
    return true;
}

void JTJsonBase::reportLastError(foundation::Error *error) const
{
    if (error && !m_errorTrace.isEmpty())
        *error = m_errorTrace.last();
}
