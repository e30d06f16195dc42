/*
 * The single device, whose orientation follows the application's interface orientation until
 * setOrientation overrides it and posts the change; resetOrientation drops the override.
 */
#include "platform/system/Device.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/system/Application.h"

namespace sys {

Device &Device::currentDevice()
{
    static Device device;
    return device;
}

DeviceOrientation Device::orientation() const
{
    if (m_orientationSet)
        return m_orientation;
    // The cast works because both enums number the four screen orientations 1 to 4.
    return DeviceOrientation(int(Application::sharedApplication().deviceOrientation()));
}

void Device::setOrientation(DeviceOrientation orientation)
{
    // Read before the override, so the first set compares against the interface-derived value.
    const DeviceOrientation old = this->orientation();
    m_orientationSet = true;
    m_orientation = orientation;
    if (old != orientation)
        foundation::NotificationCenter::defaultCenter().post(
            QString::fromLatin1(Application::kDeviceOrientationDidChangeNotification));
}

void Device::resetOrientation()
{
    // Posts nothing, even if the orientation read afterwards differs.
    m_orientationSet = false;
}

} // namespace sys
