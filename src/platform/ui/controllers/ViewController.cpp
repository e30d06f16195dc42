/*
 * Makes each screen's view on first use and owns it, and presents one modal controller at a time
 * as a sheet of the key window. view() runs loadView and then viewDidLoad once per loaded view.
 * Dismissing walks up from a presented controller, or from a screen inside a presented navigation
 * controller, to the one that presented it. That controller clears its record and asks the window
 * to take the sheet down.
 */
#include "platform/ui/controllers/ViewController.h"

#include "platform/system/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/Window.h"

namespace ui {

ViewController::ViewController(QObject *parent) : QObject(parent) {}

ViewController::~ViewController()
{
    delete m_view.data();
}

View *ViewController::view()
{
    if (!m_view) {
        loadView();
        // An override of loadView that sets no view still gets a 320×460 default, so view() never
        // returns null.
        if (!m_view)
            setView(new View(QRectF(0, 0, 320, 460)));
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(View *view)
{
    // Setting the view it already holds would otherwise delete it.
    if (m_view == view)
        return;
    delete m_view.data();
    m_view = view;
}

void ViewController::loadView()
{
    setView(new View(QRectF(0, 0, 320, 460)));
}

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    // The title reaches the navigation item only if one exists; navigationItem() copies it when it
    // makes one later.
    if (m_navigationItem)
        m_navigationItem->setTitle(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(this);
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

NavigationController *ViewController::navigationController() const
{
    return m_navigationController;
}

sys::InterfaceOrientation ViewController::interfaceOrientation() const
{
    return sys::Application::sharedApplication().statusBarOrientation();
}

void ViewController::presentModalViewController(ViewController *controller, bool animated)
{
    Window *window = Window::keyWindow();
    // Nothing happens for a null controller, while another one is presented, or when there is no
    // key window.
    if (!controller || m_modal || !window)
        return;
    m_modal = controller;
    controller->setParent(this);
    controller->m_presenting = this;
    window->presentSheet(controller, animated);
}

void ViewController::dismissModalViewControllerAnimated(bool animated)
{
    // A presented controller passes the call to its presenter, which does the dismissing.
    if (!m_modal && m_presenting) {
        m_presenting->dismissModalViewControllerAnimated(animated);
        return;
    }
    // A screen pushed inside a presented navigation controller closes the sheet it lies in.
    if (!m_modal && m_navigationController && m_navigationController != this) {
        m_navigationController->dismissModalViewControllerAnimated(animated);
        return;
    }
    ViewController *presented = m_modal;
    if (!presented)
        return;
    // Cleared first, so another controller can be presented while this one is still leaving.
    m_modal = nullptr;
    if (Window *window = Window::keyWindow())
        window->dismissSheet(presented, animated);
    else
        presented->deleteLater();
}

} // namespace ui
