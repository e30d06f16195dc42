#pragma once

#include <QVariantList>
#include <QVariantMap>

// A pane whose place the application keeps across launches: its record ("id", "offsetX",
// "offsetY" or "url") is stored when the application leaves the screen, and at the next launch the
// records of the later panes are handed to it so it can reopen them.
class GRRestoreProtocol {
public:
    virtual ~GRRestoreProtocol() = default;
    virtual QVariantMap positionID() const = 0;
    virtual void restorePostionWithIndexPathes(const QVariantList &positions) = 0;
};
