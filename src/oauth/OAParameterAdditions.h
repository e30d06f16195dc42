#pragma once

#include "oauth/OARequestParameter.h"
#include "platform/system/UrlRequest.h"

// Reads and writes the parameters of a request: the URL's query for GET and DELETE (and for
// multipart bodies), the form-encoded body otherwise.
class OAParameterAdditions {
public:
    // For a multipart request the query is taken out of the request's URL as well.
    static OARequestParameters parameters(sys::UrlRequest &request);
    static void setParameters(sys::UrlRequest &request, const OARequestParameters &parameters);
};
