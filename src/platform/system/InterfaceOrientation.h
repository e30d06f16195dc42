#pragma once

#include <QSizeF>

namespace sys {

// The four ways the screen can stand, numbered as the system stores them.
enum class InterfaceOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

inline bool isPortrait(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::Portrait || orientation == InterfaceOrientation::PortraitUpsideDown;
}

inline bool isLandscape(InterfaceOrientation orientation)
{
    return !isPortrait(orientation);
}

// The window stands for the screen: portrait when it is taller than wide.
inline InterfaceOrientation orientationForSize(const QSizeF &size)
{
    return size.height() > size.width() ? InterfaceOrientation::Portrait : InterfaceOrientation::LandscapeLeft;
}

} // namespace sys
