/*
 * Makes the backdrop transparent, so it covers the window without drawing anything.
 */
#include "appearance/overlays/OWBackGroundView.h"

OWBackGroundView::OWBackGroundView()
{
    setBackgroundColor(Qt::transparent);
}
