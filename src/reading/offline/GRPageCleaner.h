#pragma once

#include <QString>

// Takes from a downloaded page the elements its extraction never uses and that would only cost
// the engine work while the page loads: scripts, frames, embedded objects, templates and style
// sheets. (No-script content stays: with scripts off it is what the page shows.)
// Their content goes with them (a script's or a style's text up to its end tag, as the HTML
// parser reads it). Safe on any thread.
class GRPageCleaner {
public:
    static QString withoutInertElements(const QString &page);
};
