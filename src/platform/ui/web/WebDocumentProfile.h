#pragma once

#include "platform/ui/web/WebContentPolicy.h"

class QWebEngineProfile;

namespace ui {

// The process's private profiles of document pages, one per content policy, made on first use:
// nothing is stored on disk, no cookies are kept, downloads are refused, the document scheme is
// served and every other request passes the policy's filter. They live as long as the
// application object.
class WebDocumentProfile {
public:
    static QWebEngineProfile *profile(WebContentPolicy policy);
};

} // namespace ui
