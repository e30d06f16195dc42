/*
 * Percent-encodes a parameter's name and value separately, so name "q" and value "a&b" are written
 * as "q=a%26b".
 */
#include "oauth/OARequestParameter.h"

#include "oauth/OAURLEncoding.h"

QString OARequestParameter::URLEncodedName() const
{
    return OAURLEncoding::URLEncodedString(m_name);
}

QString OARequestParameter::URLEncodedValue() const
{
    return OAURLEncoding::URLEncodedString(m_value);
}

QString OARequestParameter::URLEncodedNameValuePair() const
{
    return URLEncodedName() + QLatin1Char('=') + URLEncodedValue();
}
