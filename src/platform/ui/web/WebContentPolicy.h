#pragma once

namespace ui {

// What a document page may load besides its own document and the files the document scheme
// serves for it.
enum class WebContentPolicy {
    // Nothing: pages rendered only to be read by a script.
    DocumentOnly,
    // Pictures from the web too, and nothing else (no style sheets, fonts, media or frames).
    RemotePictures,
};

} // namespace ui
