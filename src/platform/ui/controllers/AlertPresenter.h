#pragma once

namespace ui {

class AlertView;

// Puts alerts and action sheets on screen and takes them away. The application uses message
// boxes; tests install a presenter that records what was shown and picks buttons itself.
class AlertPresenter
{
public:
    virtual ~AlertPresenter() = default;

    virtual void present(AlertView *alert) = 0;
    virtual void dismiss(AlertView *alert) = 0;
    // The alert's message changed while it was up.
    virtual void update(AlertView *) {}

    // The installed presenter, or the message-box presenter.
    static AlertPresenter &current();
    // Installs a presenter (not owned); nullptr goes back to the message boxes.
    static void install(AlertPresenter *presenter);
};

} // namespace ui
