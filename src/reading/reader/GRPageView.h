#pragma once

#include "platform/ui/drawing/Image.h"
#include "platform/ui/tables/ScrollView.h"
#include "platform/ui/views/View.h"
#include "reading/reader/GRPage.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <climits>

class GRPageViewDelegate;

// A horizontal pager: one page at a time out of as many as the delegate says, with at most three
// pages held (the current one and its neighbours); pages that leave that window wait in a pool by
// identifier until the delegate takes them up again. A swipe reports each change of the current
// page; moves asked by the program report only when asked to.
class GRPageView : public ui::View, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr unsigned NoPage = INT_MAX;

    explicit GRPageView(const QRectF &frame);
    ~GRPageView() override;

    GRPageViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(GRPageViewDelegate *delegate) { m_delegate = delegate; }
    ui::View *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(ui::View *view);
    ui::ScrollView *scrollView() const { return m_scrollView; }

    GRPage *dequeueReusablePageWithIdentifier(const QString &identifier);
    void movePageAtIndex(unsigned index) { movePageAtIndex(index, false, false); }
    void movePageAtIndex(unsigned index, bool animated, bool calledBack);
    void reloadAroundPagesAtIndex(unsigned index);
    // Drops every page; none shows until the next move.
    void reloadPages();
    GRPage *currentPage() const { return pageAtIndex(int(m_currentPageIndex)); }
    unsigned currentPageIndex() const { return m_currentPageIndex; }
    unsigned indexForCurrentPage() const { return m_currentPageIndex; }
    void receivedMemoryWarning();
    void setFrame(const QRectF &frame) override;

    // The pages held now, and those in the pool.
    QList<GRPage *> visiblePages() const;
    int pooledPageCount() const;

    void scrollViewDidScroll(ui::ScrollView *scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView *scrollView) override;

private:
    int numberOfPages() const;
    unsigned caculateCurrentPage() const;
    void tilePagesCalledback(bool report);
    void configurePage(GRPage *page, int index);
    QRectF frameForPageAtIndex(int index) const;
    GRPage *pageAtIndex(int index) const;
    void discardPages(const QSet<GRPage *> &pages);
    void discardPagesExceptCenter();

    void rearrangePages();
    void setCurrentPageIndex(unsigned index);
    void updateBackgroundViewAnimated(bool animated);

    QPointer<ui::ScrollView> m_scrollView;
    QPointer<ui::View> m_backgroundView;
    QSet<GRPage *> m_visiblePages;
    QHash<QString, QSet<GRPage *>> m_resuablePages;
    unsigned m_currentPageIndex = UINT_MAX;
    bool m_draging = false;
    ui::Image m_lookBeforeJump; // while a move without animation runs
    GRPageViewDelegate *m_delegate = nullptr;
};
