/*
 * Implements the base of the tablet screens. The link to the main screen is kept as a guarded
 * pointer to a plain view controller and cast back on read. Titles become themed labels, and a
 * drawn back bar replaces the stock back button except at the root of a navigation stack. The
 * status strip is made on first use, parked just below the bottom edge or placed on it, and slid
 * in or out over kStripSlide.
 */
#include "mainscreen/GRiPadViewController.h"

#include "appearance/bars/GRNavigationBarConfiguration.h"
#include "appearance/theme/GRThemeManager.h"
#include "mainscreen/split/GRSlideSplitViewController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/drawing/Font.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/drawing/TextDrawing.h"
#include "platform/ui/animation/ViewAnimation.h"

using namespace std::chrono_literals;

namespace {
constexpr double kStripSlide = 0.25;
}

GRiPadViewController::GRiPadViewController(QObject *parent) : ui::ViewController(parent) {}

GRiPadViewController::~GRiPadViewController()
{
    // A strip that slid away has no superview to take it along.
    delete m_statusView.data();
}

GRSlideSplitViewController *GRiPadViewController::splitCoverViewController() const
{
    // The unchecked cast holds because the only assignment, in setSplitCoverViewController, takes
    // a GRSlideSplitViewController; after that controller dies the guarded pointer gives null.
    return static_cast<GRSlideSplitViewController *>(m_splitCoverViewController.data());
}

void GRiPadViewController::setSplitCoverViewController(GRSlideSplitViewController *controller)
{
    m_splitCoverViewController = controller;
}

bool GRiPadViewController::isPortrait() const
{
    const GRSlideSplitViewController *split = splitCoverViewController();
    // With no main screen linked the answer is false.
    return split && split->isPortrait();
}

void GRiPadViewController::setTitle(const QString &title)
{
    ui::ViewController::setTitle(title);
    // The back title is taken once from the shared navigation bar configuration. viewWillAppear
    // stores each visible screen's title there, so a newly pushed screen takes the previous
    // screen's title as its back title.
    if (m_backBarTitle.isNull())
        m_backBarTitle = GRNavigationBarConfiguration::sharedInstance().nvcTitle();
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    // A fresh 300 by 44 label is made on each call and replaces the previous title view.
    auto *label = new ui::Label(QRectF(0, 0, 300, 44));
    label->setText(title);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(ui::Font::boldSystemFont(22));
    label->setTextColor(theme.settingTitleColor());
    label->setShadowColor(theme.settingTitleShadowColor());
    label->setShadowOffset(theme.settingTitleShadowSize());
    navigationItem()->setTitleView(label);
}

void GRiPadViewController::setLeftBarButton()
{
    ui::NavigationController *navigation = navigationController();
    // The root of a navigation stack keeps the default bar; a screen outside any navigation
    // controller still gets the drawn back bar.
    if (navigation && navigation->viewControllers().size() == 1)
        return;
    navigationItem()->setHidesBackButton(true);
    auto *bar = new GRiPadCustomBackBarView;
    bar->setIsSearch(false);
    if (m_backBarTitle.isNull())
        m_backBarTitle = GRNavigationBarConfiguration::sharedInstance().nvcTitle();
    bar->setBarTitle(m_backBarTitle);
    // Sized to the title text plus 30, at 29 high; a 70-wide title gives a 100 by 29 bar.
    bar->setFrame(QRectF(0, 0, ui::TextDrawing::sizeWithFont(m_backBarTitle, bar->barFont()).width() + 30, 29));
    bar->setCustomDelegate(this);
    navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(bar));
}

void GRiPadViewController::exit(GRiPadCustomBackBarView *backBar)
{
    // The delegate is cleared before the pop, so the bar cannot call back into this screen while
    // it is being left.
    if (backBar)
        backBar->setCustomDelegate(nullptr);
    if (ui::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void GRiPadViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setLeftBarButton();
}

void GRiPadViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Records this title so the next pushed screen uses it as its back title.
    if (navigationController())
        GRNavigationBarConfiguration::sharedInstance().setNvcTitle(title());
    // statusView() may create the strip here on first use.
    if (GRiPadStatusView *strip = statusView()) {
        strip->updateTheme();
        layoutStatusView();
    }
}

void GRiPadViewController::willAnimateRotationToInterfaceOrientation(sys::InterfaceOrientation, double)
{
    if (hasStatusView())
        layoutStatusView();
}

GRiPadStatusView *GRiPadViewController::statusView()
{
    // Made on first use: a screen's answer to hasStatusView is only known once it is fully built.
    if (!m_statusView && hasStatusView()) {
        m_statusView = new GRiPadStatusView(QRectF());
        // No background brush, so only the picture painted in drawRect shows.
        m_statusView->setBackgroundColor(Qt::NoBrush);
    }
    return m_statusView;
}

void GRiPadViewController::updateStatusViewWithText(const QString &text, bool showLeftImage)
{
    if (GRiPadStatusView *strip = statusView())
        strip->setText(text, showLeftImage);
}

void GRiPadViewController::layoutStatusView()
{
    GRiPadStatusView *strip = statusView();
    if (!strip)
        return;
    const QSizeF size = view()->bounds().size();
    // A strip inside this view sits on the bottom edge, and any other strip is parked below it.
    // With a height of 768, that puts the top at 737 inside and 799 outside.
    const qreal y = strip->superview() == view() ? size.height() - GRiPadStatusView::kHeight
                                                 : size.height() + GRiPadStatusView::kHeight;
    strip->setFrame(QRectF(0, y, size.width(), GRiPadStatusView::kHeight));
}

void GRiPadViewController::pushStatusView(bool show)
{
    GRiPadStatusView *strip = statusView();
    if (!strip)
        return;
    if (!show) {
        // Hiding is deferred by 10 ms; a show inside that window cancels the timer, so a quick
        // hide and show never slides the strip out.
        m_popTimer = foundation::Timer::singleShot(10ms, [this] { popStatusViewWithDelay(); });
        return;
    }
    m_popTimer.cancel();
    // Already on screen, so there is nothing to slide.
    if (strip->superview() == view())
        return;
    // Laid out while it is not yet a subview, so the strip starts parked below the edge and then
    // animates up until its bottom meets the edge.
    layoutStatusView();
    view()->addSubview(strip);
    const qreal H = view()->bounds().height();
    ui::ViewAnimation::animate({kStripSlide}, [&] {
        strip->setCenter(QPointF(strip->center().x(), H - strip->bounds().height() / 2));
    });
}

void GRiPadViewController::popStatusViewWithDelay()
{
    // Guarded, so the completion can tell whether the strip still exists when the slide ends.
    QPointer<GRiPadStatusView> strip(statusView());
    if (!strip)
        return;
    const qreal H = view()->bounds().height();
    ui::ViewAnimation::animate({kStripSlide}, [&] {
        // The centre moves to half a strip below the edge, and the completion then detaches the
        // strip; the strip object itself is kept for reuse.
        strip->setCenter(QPointF(strip->center().x(), H + strip->bounds().height() / 2));
    }, [strip](bool) {
        if (strip)
            strip->removeFromSuperview();
    });
}
