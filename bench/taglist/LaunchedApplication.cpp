/*
 * Owns a window and the delegate built on it, installs the delegate on the shared sys::Application
 * and finishes launching. The destructor undoes this in reverse: it detaches the delegate, then
 * destroys the delegate, then the window.
 */
#include "LaunchedApplication.h"

#include "application/GRiPadAppDelegate.h"
#include "platform/system/Application.h"
#include "platform/ui/views/Window.h"

LaunchedApplication::LaunchedApplication()
    : m_window(std::make_unique<ui::Window>()), m_delegate(std::make_unique<GRiPadAppDelegate>(m_window.get()))
{
    sys::Application::sharedApplication().setDelegate(m_delegate.get());
    sys::Application::sharedApplication().finishLaunching();
}

LaunchedApplication::~LaunchedApplication()
{
    // Detached before reset so the shared application never holds a destroyed delegate.
    sys::Application::sharedApplication().setDelegate(nullptr);
    m_delegate.reset();
    m_window.reset();
}

GRiPadTaglistController &LaunchedApplication::list()
{
    return *m_delegate->tagListViewController();
}
