#pragma once

// A remembered position of one list: its vertical scroll offset and how often it was used.
struct GRAction {
    unsigned accessTimes = 0;
    float contentOffsetY = 0;
};
