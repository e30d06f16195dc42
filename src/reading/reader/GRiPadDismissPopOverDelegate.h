#pragma once

// What the share list asks of the screen that shows it (the reader or the browser). Each does
// nothing by default.
class GRiPadDismissPopOverDelegate {
public:
    virtual ~GRiPadDismissPopOverDelegate() = default;
    // Close the list's popover (before anything the row does opens).
    virtual void dismissServicePopOver() {}
    // Open the note composer for the item on show.
    virtual void sendNote() {}
    // Open the page through a text converter (GRTextConverters::Service).
    virtual void openURLRequestByService(int) {}
};
