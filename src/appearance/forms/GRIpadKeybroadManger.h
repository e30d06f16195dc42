#pragma once

#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/InterfaceOrientation.h"

#include <QRectF>
#include <array>
#include <functional>

namespace ui {
class View;
}

// Keeps the on-screen keyboard out of a form's way: Return slides the keyboard off the screen
// without ending the editing and, in landscape, shifts the form sheet 64 points; touching a field
// again brings both back; a turn of the interface while the keyboard is away keeps it away. The
// manager holds no views of its own: it finds the keyboard and the sheet through its lookup each
// time. A desktop has no on-screen keyboard, so there it finds none and moves nothing.
class GRIpadKeybroadManger {
public:
    static constexpr const char *KeyboardWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char *KeyboardDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char *KeyboardWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char *KeyboardDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char *AnimationDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char *AnimationCurveKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr qreal kSheetShift = 64;

    struct Lookup {
        std::function<ui::View *()> keyboardView;
        std::function<ui::View *()> formSheetContainer;
    };
    // No keyboard; the sheet most recently presented on the key window.
    static Lookup desktopLookup();

    explicit GRIpadKeybroadManger(Lookup lookup = desktopLookup());
    ~GRIpadKeybroadManger();
    GRIpadKeybroadManger(const GRIpadKeybroadManger &) = delete;
    GRIpadKeybroadManger &operator=(const GRIpadKeybroadManger &) = delete;

    // The form registers the manager while it is on screen.
    void observeKeyboard();
    void stopObservingKeyboard();

    void keybordWillAppears(const foundation::Notification &notification);
    void keybordAppears(const foundation::Notification &notification);
    void keybordDisAppears(const foundation::Notification &notification);
    // A field is about to edit.
    void showKeyBroadWithAnimation();
    // Return was pressed, or the form acts on what was typed.
    void responseKeybroadReturnButton();
    sys::InterfaceOrientation viewInterfaceOrientation() const { return m_viewInterfaceOrientation; }
    void setViewInterfaceOrientation(sys::InterfaceOrientation orientation);

    bool isKeybroadAppear() const { return m_isKeybroadAppear; }
    bool isKeyBroadShow() const { return m_iSKeyBroadShow; }
    bool isRotate() const { return m_isRotate; }
    QRectF keyboardFrame() const { return m_keyboardFrame; }
    QRectF shadowViewFrame() const { return m_shadowViewFrame; }

    void initFrame();
    void setKeybroadFrame(const QRectF &frame);
    void setShadowViewUp(bool up, bool isKeyAppear);

private:
    // The keyboard's place one keyboard height lower: off the bottom of the screen.
    QRectF slidAwayKeyboardFrame() const;

    Lookup m_lookup;
    double m_animationDuration = 0;
    int m_animationCurve = 0;
    QRectF m_keyboardFrame;
    QRectF m_shadowViewFrame;
    bool m_isKeybroadAppear = false;
    bool m_iSKeyBroadShow = false;
    bool m_isRotate = false;
    sys::InterfaceOrientation m_viewInterfaceOrientation = sys::InterfaceOrientation::Portrait;
    std::array<foundation::NotificationCenter::ObserverToken, 3> m_observations{};
};
