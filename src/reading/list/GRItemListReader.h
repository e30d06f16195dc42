#pragma once

class GRItem;
class GRiPadItemListViewController;

// What the item list asks of the reader beside it, beyond the pane's own questions: to follow the
// list, to show one of its items and to hide or show its prompt. The list hands items only to a
// reader pane that takes them.
class GRItemListReader {
public:
    virtual ~GRItemListReader() = default;
    // The list whose items the reader pages through and observes ("items"), or null.
    virtual void setItemListVC(GRiPadItemListViewController *list) = 0;
    virtual void setItem(GRItem *item, bool loadContent) = 0;
    virtual void setPromptHidden(bool hidden, bool animated) = 0;
};
