#pragma once

#include "platform/system/InterfaceOrientation.h"
#include "platform/ui/views/View.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>

namespace ui {

class NavigationController;
class NavigationItem;

enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet };

// Owns one screen's view, made on first use (loadView, then viewDidLoad), and hears when it comes
// and goes, when the interface turns, and when memory runs short. It can present another controller
// modally; the presented one belongs to it until dismissed and is deleted afterwards.
class ViewController : public QObject
{
    Q_OBJECT
public:
    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    View *view();
    bool isViewLoaded() const { return m_view != nullptr; }
    void setView(View *view);

    QString title() const { return m_title; }
    virtual void setTitle(const QString &title);
    NavigationItem *navigationItem();
    bool hasNavigationItem() const { return m_navigationItem != nullptr; }
    NavigationController *navigationController() const;

    virtual bool shouldAutorotateToInterfaceOrientation(sys::InterfaceOrientation) { return true; }
    virtual void willRotateToInterfaceOrientation(sys::InterfaceOrientation, double /*duration*/) {}
    virtual void willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation, double /*duration*/) {}
    virtual void didRotateFromInterfaceOrientation(sys::InterfaceOrientation) {}
    sys::InterfaceOrientation interfaceOrientation() const;

    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void didReceiveMemoryWarning() {}

    ModalPresentationStyle modalPresentationStyle() const { return m_modalStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_modalStyle = style; }
    QSizeF contentSizeForViewInPopover() const { return m_popoverSize; }
    void setContentSizeForViewInPopover(const QSizeF &size) { m_popoverSize = size; }

    void presentModalViewController(ViewController *controller, bool animated);
    // Sent to the presented controller, it dismisses itself through its presenter; sent to a screen
    // of a presented navigation controller, it dismisses that controller.
    void dismissModalViewControllerAnimated(bool animated);
    ViewController *modalViewController() const { return m_modal; }
    ViewController *presentingViewController() const { return m_presenting; }

protected:
    virtual void loadView();
    virtual void viewDidLoad() {}

private:
    friend class NavigationController;

    QPointer<View> m_view;
    QString m_title;
    NavigationItem *m_navigationItem = nullptr;
    QPointer<NavigationController> m_navigationController;
    QPointer<ViewController> m_modal;
    QPointer<ViewController> m_presenting;
    ModalPresentationStyle m_modalStyle = ModalPresentationStyle::FullScreen;
    QSizeF m_popoverSize = QSizeF(320, 1100);
};

} // namespace ui
