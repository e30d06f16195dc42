/*
 * Makes the view's background transparent so whatever lies behind it shows through.
 */
#include "appearance/OWBackGroundView.h"

OWBackGroundView::OWBackGroundView()
{
    setBackgroundColor(Qt::transparent);
}
