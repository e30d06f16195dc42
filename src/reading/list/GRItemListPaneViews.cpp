/*
 * Creates and lays out the item list pane's views inside a root view and holds them through
 * guarded pointers, so a view deleted elsewhere reads back as null. build must run first: until
 * the root and table exist, place and showFakeEdge do nothing, and subscribeBarForTable returns
 * null. place either gives the table the whole pane for a preview, deleting the menu bar and
 * shadow strip, or puts it under the bar with the strip overlapping the bar's bottom.
 * showMenuControls and showFeedIcon set what the bar shows for a tag, and applyTheme repaints
 * whichever views are still alive.
 */
#include "reading/list/GRItemListPaneViews.h"

#include "appearance/theme/GRThemeManager.h"
#include "appearance/views/GRiPadItemListTableBGShadowView.h"
#include "reader/model/GRTag.h"

#include <algorithm>

GRItemListPaneViews::~GRItemListPaneViews()
{
    // The edge strip is the pane's own while it is off screen.
    if (m_fakeEdge && !m_fakeEdge->superview())
        delete m_fakeEdge.data();
}

void GRItemListPaneViews::build(ui::View *root, ui::TableViewDataSource *source, ui::TableViewDelegate *delegate)
{
    m_root = root;
    const QSizeF size = root->bounds().size();
    // Starts filling the root; place later moves it below the menu bar.
    m_table = new ui::TableView(QRectF(0, 0, size.width(), size.height()), ui::TableViewStyle::Plain);
    m_table->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
    m_table->setDirectionalLockEnabled(true);
    m_table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_table->setDataSource(source);
    m_table->setDelegate(delegate);
    root->addSubview(m_table);
    // Placed at a negative y, just above row zero, so it shows only when the table is pulled down.
    m_pullDownView = new GRiPadPullDownView(QRectF(0, -GRiPadPullDownView::kHeight, size.width(), GRiPadPullDownView::kHeight));
    m_pullDownView->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth);
    m_table->addSubview(m_pullDownView);
    m_menuBar = new GRItemListMenuBar;
    root->addSubview(m_menuBar);
    m_shadowStrip = new ui::ImageView(GRThemeManager::sharedInstance().itemlistTableViewShadowImage());
    // Starts fully transparent.
    m_shadowStrip->setAlpha(0);
    root->addSubview(m_shadowStrip);
}

void GRItemListPaneViews::place(bool preview)
{
    if (!m_root || !m_table)
        return;
    const QSizeF size = m_root->bounds().size();
    if (preview) {
        m_table->setFrame(QRectF(0, 0, size.width(), size.height()));
        // Deleting through the guarded pointers nulls them, so later calls skip the bar and strip;
        // only build makes them again.
        delete m_menuBar.data();
        delete m_shadowStrip.data();
        return;
    }
    // Outside a preview the table starts kTableTop below the root's top and loses as much height:
    // a 700-high root gives a 692-high table at y 8.
    m_table->setFrame(QRectF(0, kTableTop, size.width(), size.height() - kTableTop));
    if (!m_menuBar)
        return;
    m_menuBar->placeControls();
    // Raised so the bar draws over the table's rows.
    m_root->bringSubviewToFront(m_menuBar);
    if (m_shadowStrip) {
        const qreal height = m_shadowStrip->image().size().height();
        // The strip's top sits kShadowOverlap above the bar's bottom: with a bar ending at 44 it
        // starts at y 40 and is as high as its image.
        m_shadowStrip->setFrame(QRectF(0, m_menuBar->frame().bottom() - kShadowOverlap, size.width(), height));
        m_root->bringSubviewToFront(m_shadowStrip);
    }
}

void GRItemListPaneViews::applyTheme()
{
    const GRThemeManager &theme = GRThemeManager::sharedInstance();
    if (m_root)
        m_root->setBackgroundColor(theme.itemlistTableBgColor());
    if (m_table) {
        // A new background view is made on each call and replaces the table's previous one.
        auto *background = new GRiPadItemListTableBGShadowView(m_table->bounds());
        background->setAutoresizingMask(ui::AutoresizingFlag::FlexibleWidth | ui::AutoresizingFlag::FlexibleHeight);
        background->setBackgroundColor(theme.itemlistTableBgColor());
        m_table->setBackgroundView(background);
    }
    if (m_pullDownView) {
        m_pullDownView->setBackgroundColor(theme.itemlistTableBgColor());
        m_pullDownView->updateTheme();
    }
    if (m_menuBar)
        m_menuBar->updateTheme();
    if (m_shadowStrip)
        m_shadowStrip->setImage(theme.itemlistTableViewShadowImage());
    if (m_fakeEdge)
        m_fakeEdge->setImage(theme.itemlistFakeEdgeImage());
}

void GRItemListPaneViews::showFakeEdge(bool show)
{
    if (!show) {
        // Hiding only takes it out of the view tree; the pane keeps it, and the destructor deletes
        // it while it has no superview.
        if (m_fakeEdge)
            m_fakeEdge->removeFromSuperview();
        return;
    }
    if (!m_root)
        return;
    if (!m_fakeEdge) {
        // The strip runs from kFakeEdgeFrame's top to the root's bottom; the frame's zero height
        // is not used. A 748-high root gives a strip 40 wide and 707 high at (364, 41).
        const QSizeF size(kFakeEdgeFrame.width(), m_root->bounds().height() - kFakeEdgeFrame.y());
        m_fakeEdge = new ui::ImageView(QRectF(kFakeEdgeFrame.topLeft(), size));
        m_fakeEdge->setImage(GRThemeManager::sharedInstance().itemlistFakeEdgeImage());
    }
    // Skipped when the strip is already in the root.
    if (m_fakeEdge->superview() != m_root)
        m_root->addSubview(m_fakeEdge);
}

void GRItemListPaneViews::showMenuControls(const GRTag *tag, bool rowPicked, bool idle)
{
    if (!m_menuBar || !tag)
        return;
    const qint64 type = tag->type();
    const bool preview = tag->isMemoryObject();
    // The icon shows for labels, subscriptions and both recommended kinds; the mark button shows
    // for every kind but the recommended ones. Both need a tag that is not a memory object.
    const bool iconShown = !preview
                           && (type == GRTag::LabelType || type == GRTag::SubscriptionType
                               || type == GRTag::RecommendedSourceType || type == GRTag::RecommendedItemsType);
    bool infoShown = iconShown && !(type == GRTag::RecommendedItemsType && !rowPicked);
    bool markShown = !preview && type != GRTag::RecommendedSourceType && type != GRTag::RecommendedItemsType;
    // Every child is looked at: one recommended feed among them makes a folder of recommendations.
    const QSet<GRTag *> children = tag->children();
    if (std::any_of(children.begin(), children.end(),
                    [](const GRTag *child) { return child->type() == GRTag::RecommendedSourceType; })) {
        infoShown = false;
        markShown = false;
    }
    // A memory-object tag hides the whole bar, whatever the flags for its controls say.
    m_menuBar->setViewHidden(preview);
    m_menuBar->feedIcon()->setViewHidden(!iconShown);
    m_menuBar->infoButton()->setViewHidden(!infoShown);
    m_menuBar->markAsReadButton()->setViewHidden(!markShown);
    // The info button is always re-enabled; mark-as-read is enabled only while idle.
    m_menuBar->infoButton()->setEnabled(true);
    m_menuBar->markAsReadButton()->setEnabled(idle);
}

void GRItemListPaneViews::showFeedIcon(const GRTag *tag)
{
    if (!m_menuBar)
        return;
    // A null tag or a null icon gives the theme's default icon.
    const QImage icon = tag ? tag->icon() : QImage();
    m_menuBar->feedIcon()->setImage(icon.isNull() ? GRThemeManager::sharedInstance().ipadFeedDefaultIcon()
                                                  : ui::Image::fromPixmap(QPixmap::fromImage(icon)));
}

GRItemListSubscribeBar *GRItemListPaneViews::subscribeBarForTable()
{
    // Made once, while the table exists, with the table's width at that moment and the subscribe
    // menu image's height.
    if (!m_subscribeBar && m_table) {
        const qreal height = GRThemeManager::sharedInstance().searchSubscribeMenuBGImage().size().height();
        m_subscribeBar = new GRItemListSubscribeBar(QRectF(0, 0, m_table->bounds().width(), height));
        m_table->setTableHeaderView(m_subscribeBar);
    }
    return m_subscribeBar;
}
