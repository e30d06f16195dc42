#pragma once

#include <QObject>

// Ctrl+Q quits from whichever of the program's windows has the keyboard: the main window, or an
// alert or sheet over it (a shortcut of the main window is held back while a modal alert covers
// the window). The quit ends through the application's terminate path.
class GRQuitKey : public QObject
{
    Q_OBJECT
public:
    // Watches the key presses of the whole application from now on.
    explicit GRQuitKey(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
