/*
 * Tracks the on-screen keyboard through its will-show, did-show and did-hide notifications. It can
 * slide the keyboard away and back with the keyboard's own timing, and on a landscape screen it
 * moves the front form sheet along with it. A Lookup supplies the keyboard view and the sheet
 * container; on the desktop there is no keyboard view, and the sheet is the view of the key
 * window's last presented controller. Nothing happens until observeKeyboard is called, and
 * m_isKeybroadAppear follows the system keyboard while m_iSKeyBroadShow tells whether it is slid
 * in.
 */
#include "appearance/forms/GRIpadKeybroadManger.h"

#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/Window.h"

#include <cmath>

namespace {

// The keyboard's animation curves by the numbers its notifications carry.
ui::Curve curveFromNumber(int number)
{
    // Any other number, 0 included, gives ease-in-out.
    switch (number) {
    case 1:
        return ui::Curve::EaseIn;
    case 2:
        return ui::Curve::EaseOut;
    case 3:
        return ui::Curve::Linear;
    default:
        return ui::Curve::EaseInOut;
    }
}

} // namespace

GRIpadKeybroadManger::Lookup GRIpadKeybroadManger::desktopLookup()
{
    // With no keyboard view, the keyboard frame is neither read nor moved on the desktop.
    return {[]() -> ui::View * { return nullptr; },
            []() -> ui::View * {
                ui::Window *window = ui::Window::keyWindow();
                const QList<ui::ViewController *> sheets = window ? window->presentedControllers() : QList<ui::ViewController *>();
                return sheets.isEmpty() ? nullptr : sheets.last()->view();
            }};
}

GRIpadKeybroadManger::GRIpadKeybroadManger(Lookup lookup) : m_lookup(std::move(lookup)) {}

GRIpadKeybroadManger::~GRIpadKeybroadManger()
{
    stopObservingKeyboard();
}

void GRIpadKeybroadManger::observeKeyboard()
{
    // Calling this again replaces the earlier observations instead of adding duplicates.
    stopObservingKeyboard();
    foundation::NotificationCenter &center = foundation::NotificationCenter::defaultCenter();
    m_observations = {
        center.addObserver(QString::fromLatin1(KeyboardWillShowNotification), nullptr,
                           [this](const foundation::Notification &note) { keybordWillAppears(note); }),
        center.addObserver(QString::fromLatin1(KeyboardDidShowNotification), nullptr,
                           [this](const foundation::Notification &note) { keybordAppears(note); }),
        center.addObserver(QString::fromLatin1(KeyboardDidHideNotification), nullptr,
                           [this](const foundation::Notification &note) { keybordDisAppears(note); }),
    };
}

void GRIpadKeybroadManger::stopObservingKeyboard()
{
    for (foundation::NotificationCenter::ObserverToken &token : m_observations) {
        if (token)
            foundation::NotificationCenter::defaultCenter().removeObserver(token);
        // Tokens are zeroed so that a later stop, such as the one in the destructor, removes
        // nothing twice.
        token = 0;
    }
}

void GRIpadKeybroadManger::initFrame()
{
    if (ui::View *keyboard = m_lookup.keyboardView())
        m_keyboardFrame = keyboard->frame();
    // While a rotation is pending, the saved sheet frame is left as it is.
    if (ui::View *sheet = m_lookup.formSheetContainer(); sheet && !m_isRotate)
        m_shadowViewFrame = sheet->frame();
}

void GRIpadKeybroadManger::setKeybroadFrame(const QRectF &frame)
{
    if (ui::View *keyboard = m_lookup.keyboardView())
        keyboard->setFrame(frame);
}

void GRIpadKeybroadManger::setShadowViewUp(bool up, bool isKeyAppear)
{
    // On a portrait screen the sheet stays where it is.
    if (sys::isPortrait(m_viewInterfaceOrientation))
        return;
    ui::View *sheet = m_lookup.formSheetContainer();
    if (!sheet)
        return;
    // On a turned screen the window's x axis runs along the screen's height.
    const qreal b = std::sin(sheet->transformRotation());
    if (isKeyAppear)
        m_shadowViewFrame = sheet->frame();
    // Moving up restores the saved frame. Moving down shifts it along x by minus the sine of the
    // sheet's rotation times kSheetShift, so the direction follows the way the screen is turned.
    sheet->setFrame(up ? m_shadowViewFrame : m_shadowViewFrame.translated(-b * kSheetShift, 0));
}

QRectF GRIpadKeybroadManger::slidAwayKeyboardFrame() const
{
    // Gives the same size just below the saved frame at x 0: a keyboard at y 700 that is 300 high
    // goes to y 1000.
    return QRectF(0, m_keyboardFrame.y() + m_keyboardFrame.height(), m_keyboardFrame.width(),
                  m_keyboardFrame.height());
}

void GRIpadKeybroadManger::keybordWillAppears(const foundation::Notification &notification)
{
    // Missing keys read as 0, which means no duration, and a curve of 0 maps to ease-in-out.
    m_animationDuration = notification.userInfo.value(QString::fromLatin1(AnimationDurationKey)).toDouble();
    m_animationCurve = notification.userInfo.value(QString::fromLatin1(AnimationCurveKey)).toInt();
    if (m_isRotate)
        setShadowViewUp(false, true);
}

void GRIpadKeybroadManger::keybordAppears(const foundation::Notification &)
{
    // Frames are taken only on the first show after a hide; later shows keep the saved ones.
    if (!m_isKeybroadAppear)
        initFrame();
    m_iSKeyBroadShow = true;
    m_isKeybroadAppear = true;
    // A show that ends a pending rotation puts the keyboard straight back out of sight, since it
    // was slid away when the rotation began.
    if (m_isRotate) {
        m_iSKeyBroadShow = false;
        m_isRotate = false;
        setKeybroadFrame(slidAwayKeyboardFrame());
    }
}

void GRIpadKeybroadManger::keybordDisAppears(const foundation::Notification &)
{
    m_isKeybroadAppear = false;
    m_iSKeyBroadShow = false;
}

void GRIpadKeybroadManger::responseKeybroadReturnButton()
{
    if (!m_iSKeyBroadShow)
        return;
    // Sliding away always eases out, whatever curve the keyboard used.
    ui::ViewAnimation::animate({m_animationDuration, 0, ui::Curve::EaseOut}, [this] {
        m_iSKeyBroadShow = false;
        setKeybroadFrame(slidAwayKeyboardFrame());
        setShadowViewUp(false, false);
    });
}

void GRIpadKeybroadManger::showKeyBroadWithAnimation()
{
    // Brings back only a keyboard that the system shows but that is slid away.
    if (!m_isKeybroadAppear || m_iSKeyBroadShow)
        return;
    m_iSKeyBroadShow = true;
    ui::ViewAnimation::animate({m_animationDuration, 0, curveFromNumber(m_animationCurve)}, [this] {
        setKeybroadFrame(m_keyboardFrame);
        setShadowViewUp(true, false);
    });
}

void GRIpadKeybroadManger::setViewInterfaceOrientation(sys::InterfaceOrientation orientation)
{
    m_viewInterfaceOrientation = orientation;
    // A rotation counts only while the system keyboard is up but slid away; the next show then
    // slides it away again.
    m_isRotate = m_isKeybroadAppear && !m_iSKeyBroadShow;
}
