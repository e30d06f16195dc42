#pragma once

#include "platform/ui/web/WebContentPolicy.h"

class QWebEngineProfile;

namespace ui {

// The process's private profiles of web pages, one per content policy, made on first use:
// nothing is stored on disk, no cookies are kept, downloads are refused, the document scheme is
// served to document pages only and every other request passes the policy's filter. They live as long as the
// application object. The service dialogs' profile keeps its cookies for the session, for
// WebCookies to set and delete.
class WebDocumentProfile {
public:
    static QWebEngineProfile *profile(WebContentPolicy policy);
    // The policy's profile if a page made it already, else null (nothing of the engine starts).
    static QWebEngineProfile *existingProfile(WebContentPolicy policy);
};

} // namespace ui
