#pragma once

// Told the switch's new state once an animated change has ended.
class GRSwitchViewDelegate {
public:
    virtual ~GRSwitchViewDelegate() = default;
    virtual void switchOn(bool on) = 0;
};
