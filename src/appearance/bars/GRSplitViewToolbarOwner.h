#pragma once

// What the main screen's toolbar asks of the main screen.
class GRSplitViewToolbarOwner {
public:
    virtual ~GRSplitViewToolbarOwner() = default;
    virtual bool isPortrait() const = 0;
};
