/*
 * Sets the layer shadows of the main screen's panes and toolbar. castShadow fixes offset, opacity,
 * radius and a rectangular path, while forward and open change only opacity and radius, so they
 * act on a shadow one of the first two calls cast.
 */
#include "mainscreen/split/GRSplitShadows.h"

#include "platform/ui/views/View.h"

#include <QPainterPath>

namespace {

void castShadow(ui::View *view, QSizeF offset, qreal opacity, qreal radius)
{
    ui::Layer &layer = view->layer();
    layer.setShadowOffset(offset);
    layer.setShadowOpacity(opacity);
    layer.setShadowRadius(radius);
    // The path is the view's bounds at the time of the call, and a later resize leaves it as it
    // was.
    QPainterPath path;
    path.addRect(view->bounds());
    layer.setShadowPath(path);
}

} // namespace

void GRSplitShadows::drawShadowForView(ui::View *pane)
{
    castShadow(pane, QSizeF(0, 0), 0.7, 10);
}

void GRSplitShadows::toolbar(ui::View *toolbar)
{
    castShadow(toolbar, QSizeF(2, 0), 0.7, 5);
}

void GRSplitShadows::forward(ui::View *list, ui::View *toolbar)
{
    if (list) {
        list->layer().setShadowOpacity(0.5);
        list->layer().setShadowRadius(5);
    }
    toolbar->layer().setShadowOpacity(0.5);
    toolbar->layer().setShadowRadius(2);
}

void GRSplitShadows::open(ui::View *list, ui::View *toolbar)
{
    if (list)
        list->layer().setShadowOpacity(0.7);
    toolbar->layer().setShadowOpacity(0.7);
}
