#pragma once

namespace sys {

// How the device is held, numbered as the system reports it. Face up and face down (and no
// report at all) say nothing about which way the screen stands.
enum class DeviceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3,
                               LandscapeRight = 4, FaceUp = 5, FaceDown = 6 };

enum class UserInterfaceIdiom { Phone = 0, Pad = 1 };

// The device the application runs on. The desktop application is a tablet held as its interface
// stands; tests set the idiom and the orientation (face up included) to stand for other devices.
class Device {
public:
    static Device &currentDevice();

    UserInterfaceIdiom userInterfaceIdiom() const { return m_idiom; }
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { m_idiom = idiom; }

    DeviceOrientation orientation() const;
    // Posts the device-orientation notification when the orientation changes.
    void setOrientation(DeviceOrientation orientation);
    // The orientation follows the interface again.
    void resetOrientation();

private:
    Device() = default;

    UserInterfaceIdiom m_idiom = UserInterfaceIdiom::Pad;
    bool m_orientationSet = false;
    DeviceOrientation m_orientation = DeviceOrientation::Unknown;
};

} // namespace sys
