#pragma once

#include <QColor>
#include <QString>

// The arrow directions of a popover, as bits; Unknown (every bit) when no direction was chosen.
namespace GRPopoverArrowDirection {
constexpr unsigned Up = 1;
constexpr unsigned Down = 2;
constexpr unsigned Left = 4;
constexpr unsigned Right = 8;
constexpr unsigned Unknown = ~0u;
} // namespace GRPopoverArrowDirection

// The look of a popover's drawn frame: the bundle pictures of its arrows, corners and edges, the
// colour of its body and how far the content stays from the edges.
struct GRPopoverContainerViewProperties {
    QString upArrowImageName;
    QString downArrowImageName;
    QString leftArrowImageName;
    QString rightArrowImageName;
    QString topLeftImageName;
    QString topRightImageName;
    QString topLineImageName;
    QString leftLineImageName;
    QString rightLineImageName;
    QString bottomLineImageName;
    QString bottomLeftImageName;
    QString bottomRightImageName;
    QColor contentBGColor;
    qreal edgeMargin = 0;
};
