#pragma once

#include "platform/ui/views/View.h"

#include <QPointer>
#include <functional>
#include <memory>

class TallyAdNavigationDelegate;

namespace ui {
class NavigationController;
}

// The window of an ad canvas: a layer over the whole application window that holds the canvas's
// navigation controller, centred at the canvas's size, and slides in from the edge the canvas
// orientation names (the left for landscape right, the right for landscape left, else the
// bottom) and out the same way. It owns the navigation controller and, through it, its canvases,
// and the navigation delegate that keeps the items of the bars the canvases draw in place of the
// controller's own, hidden bar.
class TallyAdCanvasWindow : public ui::View {
    Q_OBJECT
public:
    TallyAdCanvasWindow(ui::View *host, ui::NavigationController *navigation, const QString &canvasOrientation);
    ~TallyAdCanvasWindow() override;

    // The canvas window a controller is shown in, if any.
    static TallyAdCanvasWindow *containing(const QObject *controller);

    ui::NavigationController *navigationController() const { return m_navigation; }

    void slideIn(double duration);
    // `done` runs when the slide stops, however it stops.
    void slideOut(double duration, std::function<void()> done);

private:
    QRectF offscreenFrame() const;

    QPointer<ui::NavigationController> m_navigation;
    std::unique_ptr<TallyAdNavigationDelegate> m_navigationDelegate;
    QString m_canvasOrientation;
};
