#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Takes from a downloaded page the elements its extraction never uses and that would only cost
// the engine work while the page loads: scripts, frames, embedded objects, templates and style
// sheets. (No-script content stays: with scripts off it is what the page shows.)
// Their content goes with them, up to their end tag as the browser reads the page
// (GRPageTokenizer); one that never closes takes the rest of the page with it. One pass over the
// page, so a hostile page costs no more than its length. Safe on any thread.
class GRPageCleaner {
public:
    // Nothing once the current clock has reached `limit` before the page was cleaned; an invalid
    // limit sets none.
    static std::optional<QString> withoutInertElements(QStringView page, const QDateTime &limit = {});
};
