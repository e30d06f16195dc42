#pragma once

#include <memory>

class GRiPadAppDelegate;
class GRiPadTaglistController;

namespace ui {
class Window;
}

// The application as main() starts it: the window, the application's delegate made the
// process's, and the launch that builds the main screen with the subscription list for the
// current account and shows it. Taken down in main()'s order.
class LaunchedApplication {
public:
    LaunchedApplication();
    ~LaunchedApplication();
    LaunchedApplication(const LaunchedApplication &) = delete;
    LaunchedApplication &operator=(const LaunchedApplication &) = delete;

    ui::Window &window() { return *m_window; }
    GRiPadTaglistController &list();

private:
    std::unique_ptr<ui::Window> m_window;
    std::unique_ptr<GRiPadAppDelegate> m_delegate;
};
