#pragma once

#include <QFont>
#include <QRectF>

namespace ui {
class Label;
}

// The labels of the pull-down views: clear, left-aligned, in the theme's pull-down colours.
namespace GRPullDownLabels {
ui::Label *make(const QRectF &frame, const QFont &font);
void applyTheme(ui::Label *label);
} // namespace GRPullDownLabels
