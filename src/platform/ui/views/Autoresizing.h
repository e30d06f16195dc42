#pragma once

#include <QFlags>

namespace ui {

// Which parts of a view follow its superview's size changes.
enum class AutoresizingFlag {
    None = 0,
    FlexibleLeftMargin = 1 << 0,
    FlexibleWidth = 1 << 1,
    FlexibleRightMargin = 1 << 2,
    FlexibleTopMargin = 1 << 3,
    FlexibleHeight = 1 << 4,
    FlexibleBottomMargin = 1 << 5,
};
Q_DECLARE_FLAGS(Autoresizing, AutoresizingFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(Autoresizing)

class QRectFHelper;

} // namespace ui
