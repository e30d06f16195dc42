#include "reading/reader/GRiPadItemViewController.h"

#include "appearance/theme/GRThemeManager.h"
#include "appearance/views/GRBackgroundView.h"

void GRiPadItemViewController::loadView()
{
    auto *view = new ui::View(QRectF(0, 0, 700, 748));
    m_backgroundView = new GRBackgroundView(view->bounds());
    m_backgroundView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    view->addSubview(m_backgroundView);
    setView(view);
    updateTheme();
}

void GRiPadItemViewController::updateTheme()
{
    if (!isViewLoaded())
        return;
    GRThemeManager &theme = GRThemeManager::sharedInstance();
    const ui::Image pattern = theme.itemviewBGImage();
    view()->setBackgroundColor(pattern.isNull() ? QBrush(theme.itemviewBGColor()) : pattern.patternBrush());
    m_backgroundView->setLogoImage(theme.itemviewLogoImage());
    m_backgroundView->setPortrait(isPortrait());
}

void GRiPadItemViewController::viewWillAppear(bool animated)
{
    GRSplitReaderPane::viewWillAppear(animated);
    updateTheme();
}

void GRiPadItemViewController::willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation orientation,
                                                                       double duration)
{
    GRSplitReaderPane::willAnimateRotationToInterfaceOrientation(orientation, duration);
    if (m_backgroundView)
        m_backgroundView->setPortrait(sys::isPortrait(orientation));
}
