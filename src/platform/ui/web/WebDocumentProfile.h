#pragma once

#include "platform/ui/web/WebContentPolicy.h"

class QWebEngineProfile;

namespace ui {

// The process's private profiles of web pages, one per content policy, made on first use:
// nothing is stored on disk, no cookies are kept, downloads are refused, the document scheme is
// served to document pages only and every other request passes the policy's filter. They live as long as the
// application object.
class WebDocumentProfile {
public:
    static QWebEngineProfile *profile(WebContentPolicy policy);
};

} // namespace ui
