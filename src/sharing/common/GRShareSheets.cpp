/*
 * Presents the services' screens over the installed main screen, which is held in a QPointer so
 * that a destroyed main screen reads as null; with none, the controller handed to present is
 * scheduled for deletion instead. When the main screen already shows a modal, the new controller
 * goes over that modal, animated only when it comes through presentController. presentSheet wraps
 * the screen in a navigation controller and gives both the form-sheet style.
 */
#include "sharing/common/GRShareSheets.h"

#include "platform/ui/controllers/NavigationController.h"

#include <QPointer>

namespace {

QPointer<ui::ViewController> &installed()
{
    static QPointer<ui::ViewController> mainScreen;
    return mainScreen;
}

void present(ui::ViewController *controller, bool animatedOverSheet)
{
    ui::ViewController *main = installed();
    if (!main) {
        controller->deleteLater();
        return;
    }
    if (ui::ViewController *sheet = main->modalViewController()) {
        sheet->presentModalViewController(controller, animatedOverSheet);
        return;
    }
    main->presentModalViewController(controller, true);
}

} // namespace

void GRShareSheets::setMainScreen(ui::ViewController *mainScreen)
{
    installed() = mainScreen;
}

ui::ViewController *GRShareSheets::mainScreen()
{
    return installed();
}

void GRShareSheets::presentSheet(ui::ViewController *screen)
{
    auto *navigation = new ui::NavigationController(screen);
    screen->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    present(navigation, false);
}

void GRShareSheets::presentController(ui::ViewController *controller)
{
    present(controller, true);
}
