#pragma once

#include <QString>

class GRTag;
class GRiPadTaglistController;

// Fetches the icons of the subscription rows on screen: a feed's favicon and the photo of a person
// followed, through the shared picture loader, which stores them on the tags; the rows observe
// their tag's icon and redraw. Rows off screen are left until they are scrolled into view, and a
// tag that has its icon, or whose icon is already loading, is not asked for again.
class GRTaglistRowIcons {
public:
    explicit GRTaglistRowIcons(GRiPadTaglistController &list) : m_list(list) {}

    void loadIconsForOnscreenRows();
    // Where the tag's icon is fetched from; empty when it has one or has no address for one.
    static QString iconAddress(const GRTag *tag);

private:
    GRiPadTaglistController &m_list;
};
