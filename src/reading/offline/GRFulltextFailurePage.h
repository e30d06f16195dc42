#pragma once

#include <QString>

// What is stored in place of an article that could not be had, so that the item is not tried
// again and the reader says why: one page for a page that would not load (an error reply, no
// connection, a time-out, a page too large, a reply that is no page or one that would not
// render), one for a page in which no article was found. Both are in the theme's text colour.
class GRFulltextFailurePage {
public:
    static QString pageNotLoaded();
    static QString nothingFound();
};
