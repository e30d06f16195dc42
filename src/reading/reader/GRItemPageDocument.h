#pragma once

#include <QString>

class GRItem;
class GRTag;
namespace ui {
class WebView;
}

// Composes an item's page and loads it into a web view with the account's picture folder, under
// a new token that the page's controls carry.
class GRItemPageDocument {
public:
    enum class Part { Head, Whole };

    // The token of the page loaded; empty when nothing was loaded (no account to read pictures of).
    static QString load(ui::WebView *webView, const GRItem *item, const GRTag *currentTag, const GRTag *sourceTag,
                        Part part = Part::Whole);
    // The account's tag of the item's source feed, or null.
    static GRTag *sourceTagOf(const GRItem *item);
    // The account's picture folder, empty without an account.
    static QString pictureFolder();
};
