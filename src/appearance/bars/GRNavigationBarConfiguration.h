#pragma once

#include "platform/ui/drawing/Image.h"

#include <QString>

// What every navigation bar of the process wears (it draws the bars from its creation on), and the
// title the next pushed screen shows on its back button. Main thread.
class GRNavigationBarConfiguration {
public:
    static GRNavigationBarConfiguration &sharedInstance();

    // Drawn stretched by every navigation bar; a null image lets the bars show through.
    ui::Image nbBGImage() const { return m_nbBGImage; }
    void setNbBGImage(const ui::Image &image) { m_nbBGImage = image; }

    // The title of the screen last shown in a navigation controller.
    QString nvcTitle() const { return m_nvcTitle; }
    void setNvcTitle(const QString &title) { m_nvcTitle = title; }

private:
    GRNavigationBarConfiguration();

    ui::Image m_nbBGImage;
    QString m_nvcTitle;
};
