#pragma once

class GRItem;

// What an item row asks of its list: a touch on the row's unread strip.
class GRItemRowDelegate {
public:
    virtual ~GRItemRowDelegate() = default;
    virtual void touchesUnreadIcon(GRItem *item) = 0;
};
