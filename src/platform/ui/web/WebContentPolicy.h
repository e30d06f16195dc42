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
};

} // namespace ui
