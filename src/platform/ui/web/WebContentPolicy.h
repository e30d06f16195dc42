#pragma once

namespace ui {

// What a web page may load. The two document policies load nothing besides their own document
// and the files the document scheme serves for it, and more; web pages are ordinary pages of the
// web that the user browses.
enum class WebContentPolicy {
    // Nothing: pages rendered only to be read by a script.
    DocumentOnly,
    // Pictures from the web too, and nothing else (no style sheets, fonts, media or frames).
    RemotePictures,
    // Web pages with their scripts: every request over http(s), nothing local (no files, no
    // documents of ours), no downloads, no windows.
    WebPages,
    // A service's sign-in and publish pages: web pages in a profile of their own, whose cookies
    // the application sets and deletes (WebCookies), and whose navigations to a callback scheme
    // (WebCallbackScheme) are put to the delegate and never loaded.
    ServiceDialogs,
};

// Whether pages of the policy browse the web rather than show our documents.
inline bool browsesWeb(WebContentPolicy policy)
{
    return policy == WebContentPolicy::WebPages || policy == WebContentPolicy::ServiceDialogs;
}

} // namespace ui
